#include "ErrorDisplay.h"

#include "LetGoOfInput.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <new>

namespace {

bool boxIsOpen = false;

class BoxOpenFlag {
public:
    BoxOpenFlag() { boxIsOpen = true; }
    ~BoxOpenFlag() { boxIsOpen = false; }
    BoxOpenFlag(const BoxOpenFlag&) = delete;
    BoxOpenFlag& operator=(const BoxOpenFlag&) = delete;
};

QString FailureMessage(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Mémoire insuffisante");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Une erreur inattendue s'est produite");
    }
}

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

} // namespace

QString FailureText(const std::exception_ptr& failure)
{
    return FailureMessage(failure) + u'.';
}

void ShowFailure(const QString& caption, const std::exception_ptr& failure) noexcept
{
    try {
        if (boxIsOpen) {
            std::fprintf(stderr, "%s\n", qPrintable(FailureText(failure)));
            return;
        }
        const BoxOpenFlag flag;
        // A grab or a popup would keep the mouse from the box, which could then not be closed.
        LetGoOfInput();
        const QPointer<QWidget> previouslyActive = WorkingWindow();
        QMessageBox box(QMessageBox::Critical, caption, FailureText(failure), QMessageBox::Ok,
                        previouslyActive);
        // A token such as "<b>" must be shown as it stands, not as markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        if (previouslyActive != nullptr)
            previouslyActive->activateWindow();
    } catch (...) {
        // Showing the failure failed too (out of memory, most likely); the event it
        // came from has ended, and the program carries on as it can.
        std::fputs("Une erreur n'a pas pu être affichée.\n", stderr);
    }
}
