#include "ui/qt/DesignFont.h"

#include <QFont>
#include <QWidget>

void PinDesignFont(QWidget& window)
{
    QFont font = window.font();
    font.setPixelSize(11);
    font.setStyleHint(QFont::SansSerif);
    window.setFont(font);
}
