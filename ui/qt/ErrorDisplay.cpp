#include "ui/qt/ErrorDisplay.h"

#include "ui/FailureText.h"
#include "ui/qt/LetGoOfInput.h"
#include "ui/qt/StaleKeyFilter.h"
#include "ui/qt/WindowTexts.h"
#include "ui/qt/WrappableText.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace {

bool boxIsOpen = false;

class TBoxOpenFlag {
public:
    TBoxOpenFlag() { boxIsOpen = true; }
    ~TBoxOpenFlag() { boxIsOpen = false; }
    TBoxOpenFlag(const TBoxOpenFlag&) = delete;
    TBoxOpenFlag& operator=(const TBoxOpenFlag&) = delete;
};

// The window the user was working in. Right after a dialog has closed, the window
// system may not have handed the activation back yet; the program's main window then
// stands in.
QWidget* WorkingWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::Window)
            return window;
    }
    return nullptr;
}

// Shows the box's text in a TWrappableText in place of the box's own label, which
// cannot wrap a long value or path without a space: the box, made as wide as the longest
// run of characters, would leave the screen.
void WrapAnywhere(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = grid != nullptr && label != nullptr ? grid->indexOf(label) : -1;
    if (index < 0)
        return;
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    auto* text = new TWrappableText(box.text(), &box);
    text->setObjectName(QStringLiteral("octets_message"));
    label->hide();
    grid->addWidget(text, row, column, rowSpan, columnSpan);
}

} // namespace

void ShowFailure(const QString& caption, std::string_view text) noexcept
{
    try {
        if (boxIsOpen) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
            return;
        }
        const TBoxOpenFlag flag;
        // A grab or a popup would keep the mouse from the box, which could then not be closed.
        LetGoOfInput();
        const QPointer<QWidget> previouslyActive = WorkingWindow();
        QMessageBox box(QMessageBox::Critical, caption,
                        QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                        QMessageBox::Ok, previouslyActive);
        // A token such as "<b>" must be shown as it stands, not as markup.
        box.setTextFormat(Qt::PlainText);
        WrapAnywhere(box);
        box.setWindowModality(Qt::ApplicationModal);
        {
            // The Return that confirmed the dialog before it may still be held down, and
            // one of its repeats would close the box before the user has read it.
            const TStaleKeyFilter staleKeys(box);
            box.exec();
        }
        if (previouslyActive != nullptr)
            previouslyActive->activateWindow();
    } catch (...) {
        // Showing the failure failed too (out of memory, most likely); the event it
        // came from has ended, and the program carries on as it can.
        std::fprintf(stderr, "%s\n", WindowTexts::FailureNotShown);
    }
}

void ShowFailure(const QString& caption, const std::exception_ptr& failure) noexcept
{
    const TFailureText text(failure);
    ShowFailure(caption, text.View());
}

void RunGuarded(const std::function<void()>& action) noexcept
{
    try {
        action();
    } catch (...) {
        ShowFailure(QCoreApplication::applicationName(), std::current_exception());
    }
}
