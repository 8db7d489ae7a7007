#include "Form1FrontEnd.h"

#include "BlockingPause.h"
#include "ErrorDisplay.h"
#include "LetGoOfInput.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>

// Form1's part in the conversion command, done the Qt way: Memo1 scrolls its last line
// into view after each insertion, the pause handles no input, and the error box is
// captioned with the application's title.

std::optional<std::filesystem::path> TForm1FrontEnd::ExecuteOpenDialog1()
{
    if (!form_.OpenDialog1->Execute())
        return std::nullopt;
    // The name's bytes as the file system holds them, which need not be UTF-8.
    return std::filesystem::path(QFile::encodeName(form_.OpenDialog1->FileName()).toStdString());
}

void TForm1FrontEnd::ClearMemo1()
{
    form_.Memo1->clear();
}

void TForm1FrontEnd::AddLinesToMemo1(const std::string& lines)
{
    form_.Memo1->appendPlainText(
            QString::fromUtf8(lines.data(), static_cast<qsizetype>(lines.size())));
    // Qt follows the end only when the view was already there.
    QScrollBar& scrollBar = *form_.Memo1->verticalScrollBar();
    scrollBar.setValue(scrollBar.maximum());
}

void TForm1FrontEnd::Pause(std::chrono::milliseconds duration)
{
    // The pause handles no event, so nothing may hold the mouse or the keyboard through it.
    LetGoOfInput();
    BlockingPause(form_, duration);
}

void TForm1FrontEnd::ShowFailure(std::string_view text) noexcept
{
    ::ShowFailure(QCoreApplication::applicationName(), text);
}
