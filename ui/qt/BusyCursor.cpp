#include "ui/qt/BusyCursor.h"

#include <QApplication>
#include <QCursor>

namespace {

// Whether the busy pointer is the one this file put on top of Qt's stack of pointers.
bool busyShown = false;

} // namespace

void ShowBusyCursor()
{
    if (busyShown)
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busyShown = true;
}

void ShowNormalCursor()
{
    if (!busyShown)
        return;
    QApplication::restoreOverrideCursor();
    busyShown = false;
}
