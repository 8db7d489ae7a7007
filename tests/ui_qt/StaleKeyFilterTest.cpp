// The stale-key filter's rule, on a line edit in a dialog: each row is a run of key
// events, some before the dialog is on the screen, and the text they leave typed.

#include "tests/ui_qt/StaleKeyFilterTest.h"

#include "ui/qt/StaleKeyFilter.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace {

// One key event of a row, written "<letter><kind><time>": kind + is a press, * a press
// Qt marks as a repeat, - a release; the time is the event's timestamp, in milliseconds
// of the X server's clock. A lone | stands where the dialog comes on the screen.
void Send(QWidget& receiver, const QString& event)
{
    const QChar letter = event.at(0);
    const QChar kind = event.at(1);
    const auto time = event.mid(2).toULongLong();
    // Any code serves that the X server would give one key, the same for its
    // press and its release.
    const quint32 code = 100 + static_cast<quint32>(letter.unicode() - 'a');
    QKeyEvent key(kind == '-' ? QEvent::KeyRelease : QEvent::KeyPress,
                  Qt::Key_A + (letter.unicode() - 'a'), Qt::NoModifier, code, 0, 0, QString(letter),
                  kind == '*');
    key.setTimestamp(time);
    QApplication::sendEvent(&receiver, &key);
}

} // namespace

void TStaleKeyFilterTest::onlyKeysPressedOnceOnScreenType_data()
{
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("typed");

    QTest::newRow("pressed once on the screen, a key types at once") << "| a+10 a-20"
                                                                     << "a";
    QTest::newRow("pressed once on the screen and held, it repeats")
            << "| a+10 a-600 a*600 a-640 a*640 a-650"
            << "aaa";
    QTest::newRow("pressed once on the screen and held, its repeats' pairs unmarked")
            << "| a+10 a-600 a+600 a-650"
            << "aa";
    QTest::newRow("typed before, handed over late") << "a+10 a-20 b+30 b-40 |"
                                                    << "";
    QTest::newRow("held since before, its repeats as Qt marks them")
            << "a+10 | a-700 a*700 a-740 a*740 a-760"
            << "";
    QTest::newRow("held since before, its repeats' pairs unmarked")
            << "a+10 | a-700 a+700 a-740 a+740 a-760"
            << "";
    QTest::newRow("held since before, its repeats as presses alone") << "a+10 | a+700 a+740 a-760"
                                                                     << "";
    QTest::newRow("repeats of a key whose press was never seen") << "| a*700 a*740 a-760"
                                                                 << "";
    QTest::newRow("held since before, let up, pressed again") << "a+10 | a*700 a-760 a+900 a-950"
                                                              << "a";
    QTest::newRow("another key pressed while one held since before repeats")
            << "a+10 | a*700 b+710 b-720 a*740 a-760"
            << "b";
}

void TStaleKeyFilterTest::onlyKeysPressedOnceOnScreenType()
{
    QFETCH(QString, events);
    QFETCH(QString, typed);

    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(field);
    const TStaleKeyFilter filter(dialog);
    for (const QString& event : events.split(' ', Qt::SkipEmptyParts)) {
        if (event == QStringLiteral("|")) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            continue;
        }
        Send(*field, event);
    }
    QCOMPARE(field->text(), typed);
}
