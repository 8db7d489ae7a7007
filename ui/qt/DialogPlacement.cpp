#include "ui/qt/DialogPlacement.h"

QPoint DialogTopLeft(const QRect& screen, const QSize& dialogSize, const QSize& dialogFrame,
                     const QSize& windowDecoration)
{
    QSize decoration = dialogFrame - dialogSize;
    // A frame that adds nothing, or less than nothing, is not known yet.
    if (decoration.width() <= 0 && decoration.height() <= 0)
        decoration = windowDecoration;
    decoration = decoration.expandedTo(QSize(0, 0));
    const QSize outer = dialogSize + decoration;
    return {screen.left() + (screen.width() - outer.width()) / 2,
            screen.top() + (screen.height() - outer.height()) / 3};
}
