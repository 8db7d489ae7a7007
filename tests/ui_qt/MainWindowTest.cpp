/*
 * Checks the Qt window at rest and under simple input: its place on the screen, its components'
 * geometry and look, focus, typing, scrolling and closing. The tests work on `form_`, inherited
 * from the base class, and mostly find components by object name so that data rows can name them.
 * Geometry is compared in the window's client coordinates, whatever widgets lie between. Only the
 * button test opens dialogs, and it has its answers ready before the click.
 */
#include "tests/ui_qt/MainWindowTest.h"

#include "tests/ui_qt/ModalAnswerer.h"
#include "ui/qt/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// The far edges of the components: Memo3 ends at 192 + 113 = 305 across and Memo1 at 176 + 89 =
// 265 down. A client area at least this large needs no scroll bar.
const QSize componentsExtent(305, 265);

// Gives null when no widget has this name.
QWidget* Component(TForm1& form, const QString& name)
{
    return form.findChild<QWidget*>(name);
}

// Where a component stands in the window's client area, as the user sees it.
QRect ClientGeometry(const TForm1& form, const QWidget& component)
{
    // The mapping goes through every parent up to the form, so scrolling shifts the result, unlike
    // the component's own geometry().
    return QRect(component.mapTo(&form, QPoint(0, 0)), component.size());
}

} // namespace

void TMainWindowTest::window()
{
    QCOMPARE(form_->objectName(), QStringLiteral("Form1"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Form1"));
    // The offscreen platform draws a thin decoration of its own, as a window manager
    // would: the outer frame, not the client area, has the designed size.
    QCOMPARE(form_->frameGeometry(), QRect(286, 327, 435, 300));
    // Makes sure there is a decoration at all; without one the check above couldn't tell frame
    // from client area.
    QVERIFY(form_->geometry() != form_->frameGeometry());
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(form_->backgroundRole(), QPalette::Window);
    QVERIFY(form_->OpenDialog1 != nullptr);
    QCOMPARE(form_->OpenDialog1->parent(), form_.get());
    QVERIFY(!form_->OpenDialog1->isVisible());
    // Qt's file dialog is built when it is first shown, not with the window.
    QVERIFY(form_->findChildren<QFileDialog*>().isEmpty());
}

void TMainWindowTest::wholeOnScreen_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QSize>("screen"); // in Qt's device-independent pixels
    QTest::addColumn<QRect>("frame");

    // The tests' 1280 x 1024 screen: at scale 1.5 the design still fits; at 2 it would
    // reach 81 past the right edge and 115 past the bottom.
    QTest::newRow("scale 1") << qreal(1) << QSize(1280, 1024) << QRect(286, 327, 435, 300);
    // 1280 / 1.5 and 1024 / 1.5 round to 853 and 683. The design ends at 286 + 435 = 721 and 327 +
    // 300 = 627, so it stays where it is.
    QTest::newRow("scale 1.5") << qreal(1.5) << QSize(853, 683) << QRect(286, 327, 435, 300);
    // The frame keeps its size and moves just far enough to touch the edges: 640 - 435 = 205 and
    // 512 - 300 = 212.
    QTest::newRow("scale 2") << qreal(2) << QSize(640, 512) << QRect(205, 212, 435, 300);
}

// A row runs in the process started with its scale factor (QT_SCALE_FACTOR, read once
// when the application starts): tests/ui_qt/CMakeLists.txt runs each one so.
void TMainWindowTest::wholeOnScreen()
{
    QFETCH(qreal, scale);
    QFETCH(QSize, screen);
    QFETCH(QRect, frame);

    // One process has one scale factor, so the rows of the others are skipped, not failed.
    if (!qFuzzyCompare(form_->screen()->devicePixelRatio(), scale))
        QSKIP("a row of another scale factor");
    QCOMPARE(form_->screen()->size(), screen);
    const QRect workArea = form_->screen()->availableGeometry();
    // Checked before the exact position, so that a window partly off the screen is reported with
    // both rectangles.
    QVERIFY2(workArea.contains(form_->frameGeometry()),
             qPrintable(QStringLiteral("Form1's frame %1, %2, %3 x %4 leaves the work area "
                                       "%5, %6, %7 x %8")
                                .arg(form_->frameGeometry().x())
                                .arg(form_->frameGeometry().y())
                                .arg(form_->frameGeometry().width())
                                .arg(form_->frameGeometry().height())
                                .arg(workArea.x())
                                .arg(workArea.y())
                                .arg(workArea.width())
                                .arg(workArea.height())));
    QCOMPARE(form_->frameGeometry(), frame);
}

// Geometries are in client coordinates. `readOnly` is used for the memos only; the button's row
// just fills the column.
void TMainWindowTest::components_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("accessibleName"); // the button is read by its caption

    QTest::newRow("Memo1, read-only, below")
            << "Memo1" << QRect(48, 176, 193, 89) << true << "Valeurs lues puis octets écrits";
    QTest::newRow("Button1, on top") << "Button1" << QRect(128, 24, 153, 25) << false << "";
    QTest::newRow("Memo2, left") << "Memo2" << QRect(48, 72, 113, 97) << false << "Notes, à gauche";
    QTest::newRow("Memo3, right") << "Memo3" << QRect(192, 72, 113, 97) << false
                                  << "Notes, à droite";
}

// Checks first what all components share, then what belongs to a memo or to the button.
void TMainWindowTest::components()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, readOnly);
    QFETCH(QString, accessibleName);

    QWidget* component = Component(*form_, name);
    QVERIFY(component != nullptr);
    QCOMPARE(ClientGeometry(*form_, *component), geometry);
    QVERIFY(component->isVisible());
    QCOMPARE(component->accessibleName(), accessibleName);
    QCOMPARE(component->focusPolicy(), Qt::StrongFocus);
    QCOMPARE(component->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(component->font().pixelSize(), 11);
    // font() repeats what was asked for, while QFontInfo tells what the system really uses, so a
    // substituted family must still have this size.
    QCOMPARE(QFontInfo(component->font()).pixelSize(), 11);
    QCOMPARE(QFontInfo(component->font()).styleHint(), QFont::SansSerif);
    QVERIFY(!component->font().bold() && !component->font().italic()
            && !component->font().underline());

    if (auto* memo = qobject_cast<QPlainTextEdit*>(component)) {
        QCOMPARE(memo->isReadOnly(), readOnly);
        QVERIFY(memo->toPlainText().isEmpty());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QVERIFY(memo->tabChangesFocus());
        QCOMPARE(memo->frameShadow(), QFrame::Sunken);
        QVERIFY(memo->frameWidth() > 0);
        // Sunken as drawn: lit from the top left, the top and left edges are in shadow.
        const QImage drawn = memo->grab().toImage();
        // Samples are taken at the middle of each edge, away from the corners where light and
        // shadow meet.
        const int midX = drawn.width() / 2;
        const int midY = drawn.height() / 2;
        const auto lightness = [&drawn](int x, int y) {
            return drawn.pixelColor(x, y).lightness();
        };
        QVERIFY2(lightness(midX, 0) < lightness(midX, drawn.height() - 1),
                 "the top edge is not darker than the bottom edge");
        QVERIFY2(lightness(0, midY) < lightness(drawn.width() - 1, midY),
                 "the left edge is not darker than the right edge");
        QCOMPARE(memo->viewport()->backgroundRole(), QPalette::Base);
        const Qt::TextInteractionFlags selectable =
                Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
        // Read-only must not prevent selecting: copying from Memo1 by keyboard depends on these
        // flags.
        QCOMPARE(memo->textInteractionFlags() & selectable, selectable);
    } else {
        auto* button = qobject_cast<QPushButton*>(component);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), QStringLiteral("Ouvre Fichier config"));
        QVERIFY2(!button->isDefault(), "the button must not be the default button");
    }
}

// Nothing is clicked or typed first, so this is the focus the window opens with.
void TMainWindowTest::firstFocusInMemo1()
{
    QCOMPARE(QApplication::focusWidget(), form_->Memo1);
}

// The four rows form a closed loop, so each component is left once and reached once.
void TMainWindowTest::tabMovesFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("Memo1 to Button1") << "Memo1"
                                      << "Button1";
    QTest::newRow("Button1 to Memo2") << "Button1"
                                      << "Memo2";
    QTest::newRow("Memo2 to Memo3") << "Memo2"
                                    << "Memo3";
    QTest::newRow("Memo3 back to Memo1") << "Memo3"
                                         << "Memo1";
}

void TMainWindowTest::tabMovesFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    QWidget* start = Component(*form_, from);
    // Set directly, so a row doesn't depend on the rows before it.
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Component(*form_, to));
    // A memo that took Tab as text would hold a tab character here.
    if (auto* memo = qobject_cast<QPlainTextEdit*>(start))
        QVERIFY2(memo->toPlainText().isEmpty(), "Tab typed a character");
}

void TMainWindowTest::memo1RefusesTypingButCopies()
{
    // Read-only stops the user, not the program, so the text can be put in this way.
    form_->Memo1->appendPlainText(QStringLiteral("12"));
    QTest::keyClicks(form_->Memo1, QStringLiteral("ab"));
    QTest::keyClick(form_->Memo1, Qt::Key_Return);
    QTest::keyClick(form_->Memo1, Qt::Key_Backspace);
    QTest::keyClick(form_->Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form_->Memo1->toPlainText(), QStringLiteral("12"));

    // Emptied so that the text found afterwards can only come from the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(form_->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form_->Memo1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12"));
}

void TMainWindowTest::memo2And3TakeLines_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Memo2") << "Memo2";
    QTest::newRow("Memo3") << "Memo3";
}

void TMainWindowTest::memo2And3TakeLines()
{
    QFETCH(QString, name);
    auto* memo = qobject_cast<QPlainTextEdit*>(Component(*form_, name));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("c"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("ab\nc"));
    // What is typed into one memo must not appear in Memo1.
    QVERIFY(form_->Memo1->toPlainText().isEmpty());
}

// The last three rows expect no click: Return and Space belong to the memo that has the focus.
void TMainWindowTest::buttonPress_data()
{
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key"); // 0: a mouse click on the button
    QTest::addColumn<int>("clicks");

    QTest::newRow("mouse click") << "Memo1" << 0 << 1;
    QTest::newRow("Return on the focused button") << "Button1" << int(Qt::Key_Return) << 1;
    QTest::newRow("keypad Enter on the focused button") << "Button1" << int(Qt::Key_Enter) << 1;
    QTest::newRow("Space on the focused button") << "Button1" << int(Qt::Key_Space) << 1;
    QTest::newRow("Return in Memo1") << "Memo1" << int(Qt::Key_Return) << 0;
    QTest::newRow("Return in Memo2") << "Memo2" << int(Qt::Key_Return) << 0;
    QTest::newRow("Space in Memo3") << "Memo3" << int(Qt::Key_Space) << 0;
}

// Counts the button's clicked signals after one mouse click or one key press.
void TMainWindowTest::buttonPress()
{
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(int, clicks);

    QWidget* target = Component(*form_, focused);
    target->setFocus();
    QSignalSpy clicked(form_->Button1, &QPushButton::clicked);
    // A click starts the conversion, whose file dialog is cancelled here.
    std::deque<TModalAnswerer::TStep> cancels(static_cast<std::size_t>(clicks), CancelFileDialog());
    TModalAnswerer answerer(cancels);
    if (key == 0)
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
    else
        QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(answerer.Unexpected(), 0);
}

// The components need 305 x 265. A width of 250 brings only the horizontal bar, since a height of
// 300 leaves 35 pixels to spare; a height of 200 brings only the vertical one.
void TMainWindowTest::smallWindowScrollsAndMovesNothing_data()
{
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("horizontalBar");
    QTest::addColumn<bool>("verticalBar");

    QTest::newRow("as designed") << QSize(435, 300) << false << false;
    QTest::newRow("exactly the components") << componentsExtent << false << false;
    QTest::newRow("larger") << QSize(600, 500) << false << false;
    QTest::newRow("too narrow") << QSize(250, 300) << true << false;
    QTest::newRow("too low") << QSize(435, 200) << false << true;
    QTest::newRow("too small both ways") << QSize(200, 150) << true << true;
}

void TMainWindowTest::smallWindowScrollsAndMovesNothing()
{
    QFETCH(QSize, clientSize);
    QFETCH(bool, horizontalBar);
    QFETCH(bool, verticalBar);

    const QList<QWidget*> components = {form_->Memo1, form_->Button1, form_->Memo2, form_->Memo3};
    QList<QRect> before;
    // Taken before the resize, in the same order as `components`, since the loop below pairs them
    // by index.
    for (const QWidget* component : components)
        before.append(ClientGeometry(*form_, *component));
    form_->resize(clientSize);
    auto* area = form_->findChild<QScrollArea*>();
    QVERIFY(area != nullptr);
    // Layout and scroll bars may follow the resize through later events, hence the waiting
    // comparisons.
    QTRY_COMPARE(area->size(), clientSize);
    QTRY_COMPARE(area->horizontalScrollBar()->isVisible(), horizontalBar);
    QTRY_COMPARE(area->verticalScrollBar()->isVisible(), verticalBar);
    for (qsizetype i = 0; i < components.size(); ++i) {
        // Positions must be the same in every size: the window neither stretches nor moves its
        // components, and starts unscrolled.
        QCOMPARE(ClientGeometry(*form_, *components[i]), before[i]);
        QVERIFY(components[i]->isVisible());
    }

    if (verticalBar) {
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // bottom() is the last row of pixels inside the rectangle, so it must be less than the
        // height, not equal to it.
        QVERIFY2(ClientGeometry(*form_, *form_->Memo1).bottom() < clientSize.height(),
                 "scrolling down does not bring Memo1 into view");
    }
}

void TMainWindowTest::closingEndsTheEventLoop()
{
    // Queued, because the window has to close while the loop started below is running. With the
    // form as context, the call is dropped if the form no longer exists.
    QTimer::singleShot(0, form_.get(), [this] { form_->close(); });
    // Bounded: should closing not end the loop, this ends it with another code.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    const int exitCode = QApplication::exec();
    // Zero comes from the loop ending normally; 99 would mean that the guard's five seconds ran
    // out.
    QCOMPARE(exitCode, 0);
    QVERIFY(!form_->isVisible());
}
