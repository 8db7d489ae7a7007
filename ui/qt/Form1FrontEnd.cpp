#include "ui/Form1FrontEnd.h"

#include "ui/qt/BlockingPause.h"
#include "ui/qt/BusyCursor.h"
#include "ui/qt/ErrorDisplay.h"
#include "ui/qt/LetGoOfInput.h"
#include "ui/qt/Unit1.h"

#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>

// Form1's part in the conversion command, done the Qt way: Memo1 scrolls its last line
// into view after each insertion, the pause handles no input, and the error box is
// captioned with the application's title. From a file chosen to the next dialog the
// command holds the window: it is drawn whole at once and again while the file is read
// or written, and the pointer says it is busy.

std::optional<std::filesystem::path> TForm1FrontEnd::ExecuteOpenDialog1()
{
    ShowNormalCursor();
    if (!form_.OpenDialog1->Execute())
        return std::nullopt;
    // Reading from a slow share can hold the window for seconds before the pause draws
    // it: what the dialog covered is drawn now, with what the window system has already
    // asked to be drawn; the user's input waits.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ShowWindowNow(form_);
    ShowBusyCursor();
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

void TForm1FrontEnd::DrawWindowAgain() noexcept
{
    ShowWindowNow(form_);
}

void TForm1FrontEnd::ShowFailure(std::string_view text) noexcept
{
    ShowNormalCursor();
    ::ShowFailure(QCoreApplication::applicationName(), text);
}
