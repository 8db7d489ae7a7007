/*
 * Checks the arithmetic that centres a dialog across the screen and leaves a third of the spare
 * height above it. Each row gives the dialog's size, its reported frame and the window's
 * decoration, which stands in when that frame cannot be real.
 */
#include "tests/ui_qt/DialogPlacementTest.h"

#include "ui/qt/DialogPlacement.h"

#include <QTest>

void TDialogPlacementTest::centredAndAThirdDown_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<QSize>("dialogFrame");
    QTest::addColumn<QSize>("windowDecoration");
    QTest::addColumn<QPoint>("topLeft");

    const QRect screen(0, 0, 1280, 1024);
    const QSize dialog(620, 410);
    const QSize decoration(6, 29);
    // (1280 - 626) / 2 = 327, (1024 - 439) / 3 = 195.
    QTest::newRow("framed dialog: its own decoration")
            << screen << dialog << dialog + decoration << QSize(10, 40) << QPoint(327, 195);
    QTest::newRow("never shown: frame as large as the client area, the window's decoration")
            << screen << dialog << dialog << decoration << QPoint(327, 195);
    QTest::newRow("stale 1 x 1 frame: the window's decoration")
            << screen << dialog << QSize(1, 1) << decoration << QPoint(327, 195);
    QTest::newRow("stale empty frame: the window's decoration")
            << screen << dialog << QSize(0, 0) << decoration << QPoint(327, 195);
    // (1280 - 620) / 2 = 330 and (1024 - 410) / 3 = 204.67, cut to 204.
    QTest::newRow("no decoration anywhere")
            << screen << dialog << dialog << QSize(0, 0) << QPoint(330, 204);
    // The screen's left edge is added to (1920 - 626) / 2 = 647; (1080 - 439) / 3 is cut to 213.
    QTest::newRow("second screen to the right")
            << QRect(1280, 0, 1920, 1080) << dialog << dialog + decoration << decoration
            << QPoint(1280 + 647, 213);
    // 501 / 2 is cut to 250, while 501 / 3 is exactly 167.
    QTest::newRow("odd remainders rounded down")
            << QRect(0, 0, 1001, 1001) << QSize(500, 500) << QSize(500, 500) << QSize(0, 0)
            << QPoint(250, 167);
}

void TDialogPlacementTest::centredAndAThirdDown()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, dialogSize);
    QFETCH(QSize, dialogFrame);
    QFETCH(QSize, windowDecoration);
    QFETCH(QPoint, topLeft);
    QCOMPARE(DialogTopLeft(screen, dialogSize, dialogFrame, windowDecoration), topLeft);
}
