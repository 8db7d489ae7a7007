/*
 * Checks how a program's path becomes its title, and that the running application carries its
 * name, icon and translations. QtTest feeds the rows of the _data slot to the slot of the same
 * name. The last two tests read application-wide state, so the application object must exist
 * before the suite runs.
 */
#include "tests/ui_qt/ApplicationTitleTest.h"

#include "ui/qt/Application.h"

#include <QApplication>
#include <QTest>

void TApplicationTitleTest::titleOfProgramPath_data()
{
    QTest::addColumn<QString>("programPath");
    QTest::addColumn<QString>("title");

    QTest::newRow("upper-case name with extension") << "CONVERT.EXE"
                                                    << "Convert";
    QTest::newRow("lower-case name stays") << "octets"
                                           << "octets";
    QTest::newRow("cut at the first period") << "my.app.bin"
                                             << "my";
    QTest::newRow("folder dropped") << "/usr/bin/OCTETS"
                                    << "Octets";
    QTest::newRow("period in the folder ignored") << "/opt/v1.2/Tool"
                                                  << "Tool";
    // The backslash separates folders on every platform the test runs on.
    QTest::newRow("backslash folder dropped") << "C:\\Outils\\CONVERT.EXE"
                                              << "Convert";
    // Only the letters after the first are lowered: "o" stays and "CTETS" becomes "ctets".
    QTest::newRow("first letter kept as it is") << "oCTETS"
                                                << "octets";
    // Lowering must work on Unicode letters: the first É is kept, the last becomes é.
    QTest::newRow("accented letters lowered") << "ÉTÉ.EXE"
                                              << "Été";
    // Cutting at the first period leaves nothing, so the title is empty.
    QTest::newRow("name starting with a period") << "/home/x/.hidden"
                                                 << "";
}

void TApplicationTitleTest::titleOfProgramPath()
{
    QFETCH(QString, programPath);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(programPath), title);
}

void TApplicationTitleTest::applicationUsesTitleOfItsProgramFile()
{
    // This test program's file is octets_ui_qt_tests.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("octets_ui_qt_tests"));
    QVERIFY2(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName(),
             "a display name of its own would be appended to every caption");
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
    const QImage picture = icon.pixmap(QSize(32, 32)).toImage();
    // A listed size does not prove that anything was painted; an opaque pixel near the centre
    // does, as an empty picture would be transparent there.
    QVERIFY2(qAlpha(picture.pixel(16, 16)) == 255, "the icon's picture was not drawn");
}

void TApplicationTitleTest::qtSpeaksTheUsersLanguage()
{
    // The test runs with a French locale.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Ouvrir"));
}
