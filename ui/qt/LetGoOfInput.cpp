#include "ui/qt/LetGoOfInput.h"

#include <QApplication>
#include <QWidget>

void LetGoOfInput()
{
    for (QWidget* popup = QApplication::activePopupWidget(); popup != nullptr;
         popup = QApplication::activePopupWidget()) {
        // A popup can refuse to close; hiding it lets the loop end.
        if (!popup->close())
            popup->hide();
    }
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget* grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
}
