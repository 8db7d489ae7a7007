#include "ui/qt/ApplicationIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon LoadMainIcon()
{
    // Rendered once into pixmaps: some window managers only take the sizes they are
    // given and would otherwise scale one blurry picture.
    QSvgRenderer renderer(QStringLiteral(":/MAINICON"));
    QIcon icon;
    if (!renderer.isValid())
        return icon; // the platform's own icon rather than a blank one
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
