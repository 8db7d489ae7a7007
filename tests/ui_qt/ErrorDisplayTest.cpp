#include "tests/ui_qt/ErrorDisplayTest.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "tests/ui_qt/ModalAnswerer.h"
#include "ui/Form1FrontEnd.h"
#include "ui/SharedTexts.h"
#include "ui/qt/ErrorDisplay.h"
#include "ui/qt/Unit1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <exception>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

using TFailure = std::function<void()>;
// Registers the type with Qt's metatype system, which QTest::addColumn and QFETCH need for a
// column of it. The macro specialises a template of the global namespace, so it stays outside the
// anonymous one.
Q_DECLARE_METATYPE(TFailure)

namespace {

// A component whose own event handler lets the failure escape, as a handler written
// without the guard would.
class TUnguardedWidget : public QWidget {
public:
    TUnguardedWidget(QWidget* parent, TFailure failure)
        : QWidget(parent)
        , failure_(std::move(failure))
    {
    }

protected:
    // Runs on the release half of a click, so whatever failure_ throws leaves this handler in the
    // middle of Qt's event delivery.
    void mouseReleaseEvent(QMouseEvent*) override { failure_(); }

private:
    TFailure failure_;
};

} // namespace

void TErrorDisplayTest::failureShownOnceAndWindowCarriesOn_data()
{
    QTest::addColumn<TFailure>("failure");
    // True wraps the handler in RunGuarded; false lets the exception go up through Qt.
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<QString>("text");

    // Thrown without a final period; the expected text has one because the box's text gets it
    // added.
    const auto conversionError = [] {
        throw EConvertError("'x2' n'est pas une valeur entière correcte");
    };
    QTest::newRow("conversion error in a guarded handler")
            << TFailure(conversionError) << true << "'x2' n'est pas une valeur entière correcte.";
    // The last net, TApplication::notify: the program's own handlers all catch their
    // failures (RunGuarded, the conversion command) and never rely on it. The failure unwinds
    // through Qt's frames, which Debian's Qt builds without clean-up for exceptions, so Qt's own
    // clean-up of the event is skipped and the event leaks: the window carrying on is all these
    // rows can promise.
    QTest::newRow("last net: conversion error escaping an unguarded handler")
            << TFailure(conversionError) << false << "'x2' n'est pas une valeur entière correcte.";
    // The period is added without a look at how the message ends, hence two of them.
    QTest::newRow("period added after a period")
            << TFailure([] { throw std::runtime_error("Fin."); }) << true << "Fin..";
    // Read as rich text, the tags would vanish from view and the 1 would turn bold. The test also
    // checks that the box's format is plain text.
    QTest::newRow("markup shown as it stands") << TFailure([] {
        throw EConvertError("'<b>1</b>' n'est pas une valeur entière correcte");
    }) << true << "'<b>1</b>' n'est pas une valeur entière correcte.";
    QTest::newRow("file error") << TFailure([] {
        throw EFileError("Impossible d'ouvrir « /x » : fichier introuvable");
    }) << true << "Impossible d'ouvrir «\u00A0/x\u00A0» : fichier introuvable.";
    // The user gets a fixed sentence here, not the exception's what().
    QTest::newRow("out of memory")
            << TFailure([] { throw std::bad_alloc(); }) << true << "Mémoire insuffisante.";
    // An int has no what() and matches no handler for std::exception, so the text can only come
    // from a catch-all.
    QTest::newRow("not a std::exception in a guarded handler")
            << TFailure([] { throw 42; }) << true << "Une erreur inattendue s'est produite.";
    QTest::newRow("last net: not a std::exception escaping an unguarded handler")
            << TFailure([] { throw 42; }) << false << "Une erreur inattendue s'est produite.";
}

void TErrorDisplayTest::failureShownOnceAndWindowCarriesOn()
{
    QFETCH(TFailure, failure);
    QFETCH(bool, guarded);
    QFETCH(QString, text);
#if defined(__SANITIZE_ADDRESS__)
    // In a build with the address sanitizer, the unguarded rows run only when ASAN_OPTIONS
    // contains detect_leaks=0. The guarded rows run in either case.
    if (!guarded && !qEnvironmentVariable("ASAN_OPTIONS").contains(QLatin1String("detect_leaks=0")))
        QSKIP("the last net leaks the event it was delivering; under the sanitizers it runs "
              "alone, with leak checking off (window.ErrorDisplayTest.last_net)");
#endif

    // The handler grabs the mouse first: the box must still be usable.
    TUnguardedWidget* failing = nullptr;
    // failing is captured by reference because the widget does not exist yet: this lambda is part
    // of what its constructor receives. The pointer is set before the click below can run the
    // lambda.
    const TFailure grabAndFail = [&failing, failure] {
        failing->grabMouse();
        failure();
    };
    // The form owns the widget as its child and deletes it.
    failing = new TUnguardedWidget(form_.get(),
                                   guarded ? TFailure([grabAndFail] { RunGuarded(grabAndFail); })
                                           : grabAndFail);
    failing->setGeometry(0, 0, 20, 20);
    failing->show();
    // Gives the focus a known place before the failure, to which it must return once the box is
    // closed.
    form_->Memo2->setFocus();

    TSeenBox seen;
    // Has to exist before the click, which does not return until the box has been answered.
    TModalAnswerer answerer({LookAtBox(seen)});
    QTest::mouseClick(failing, Qt::LeftButton);

    // No step left means that the box did open; nothing unexpected means that no other modal
    // window followed, so the failure was shown once.
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QCOMPARE(seen.caption, QStringLiteral("octets_ui_qt_tests"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons.size(), 1);
    QVERIFY(seen.okButton);
    QVERIFY2(!seen.mouseGrabbed, "the mouse grab was not let go before the box opened");

    // The window carries on, active again, and takes input.
    QTRY_COMPARE(QApplication::activeWindow(), form_.get());
    // Checked only after the window is active again, since focusWidget() is null while no window
    // of the application has the focus.
    QCOMPARE(QApplication::focusWidget(), form_->Memo2);
    QTest::keyClicks(form_->Memo2, QStringLiteral("ok"));
    QCOMPARE(form_->Memo2->toPlainText(), QStringLiteral("ok"));
}

void TErrorDisplayTest::secondFailureWhileBoxOpenStacksNoBox()
{
    int boxesOpen = 0;
    QWidget* firstBox = nullptr;
    QWidget* activeAfterSecondFailure = nullptr;
    // Runs inside the first box's event loop, so the second failure is raised while the first
    // RunGuarded call is still waiting. Boxes are counted as soon as the nested call returns,
    // before OK closes the first one.
    const TModalAnswerer::TStep failAgainThenOk = [&](QWidget& box) {
        firstBox = &box;
        RunGuarded([] { throw EConvertError("'y' n'est pas une valeur entière correcte"); });
        activeAfterSecondFailure = QApplication::activeModalWidget();
        // topLevelWidgets() also lists hidden windows, and dialogs that have a parent, so only
        // visible message boxes are counted.
        for (QWidget* window : QApplication::topLevelWidgets())
            boxesOpen +=
                    qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible() ? 1 : 0;
        // PressOk() builds a step, which is then run on the box.
        PressOk()(box);
    };
    TModalAnswerer answerer({failAgainThenOk});
    RunGuarded([] { throw EConvertError("'x' n'est pas une valeur entière correcte"); });

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QCOMPARE(boxesOpen, 1);
    // Closing the first box and opening another in its place would also leave one box open; this
    // comparison rules that out.
    QCOMPARE(activeAfterSecondFailure, firstBox);
}

namespace {

// A Return as the X server hands it over, by its code there, the same for its press, its
// repeats and its release; `time` is its timestamp, in the X server's milliseconds.
void SendReturn(QWidget& box, QEvent::Type type, bool repeat, quint64 time)
{
    constexpr quint32 returnCode = 36;
    QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, returnCode, 0, 0, QStringLiteral("\r"),
                  repeat);
    key.setTimestamp(time);
    QApplication::sendEvent(box.focusWidget() != nullptr ? box.focusWidget() : &box, &key);
}

} // namespace

// The Return that confirmed the file dialog may still be held down when the box comes:
// its repeats must not close the box unread, and the user's next Return must.
void TErrorDisplayTest::returnHeldSinceBeforeTheBoxLeavesItOpen()
{
    bool openAfterRepeats = false;
    bool closedByNextReturn = false;
    const TModalAnswerer::TStep holdThenPress = [&](QWidget& box) {
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        SendReturn(box, QEvent::KeyPress, true, 700);
        SendReturn(box, QEvent::KeyRelease, true, 740);
        SendReturn(box, QEvent::KeyPress, true, 740);
        SendReturn(box, QEvent::KeyRelease, false, 760);
        openAfterRepeats = box.isVisible();
        SendReturn(box, QEvent::KeyPress, false, 900);
        closedByNextReturn = !box.isVisible();
    };
    TModalAnswerer answerer({holdThenPress});
    RunGuarded([] { throw EConvertError("'x3' n'est pas une valeur entière correcte"); });

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QVERIFY2(openAfterRepeats, "the repeats of a Return held since before closed the box");
    QVERIFY2(closedByNextReturn, "a Return pressed once the box was shown did not close it");
    QCOMPARE(answerer.Unexpected(), 0);
}

namespace {

// A path of `length` bytes, without a space.
std::string LinuxPath(std::size_t length)
{
    const std::string start = "/home/utilisateur/";
    const std::string end = "/liste.txt";
    // length must be at least 28, the 18 characters of start and the 10 of end, or the unsigned
    // subtraction wraps round. For 272 the folder name is 244 letters long.
    return start + std::string(length - start.size() - end.size(), 'd') + end;
}

// The widget of the box that shows its text.
QWidget* ShownText(QWidget& box)
{
    for (QWidget* child : box.findChildren<QWidget*>()) {
        if (!child->isVisible())
            continue;
        // A message box keeps its icon in a QLabel too; that one has no text and is passed over.
        if (auto* label = qobject_cast<QLabel*>(child);
            label != nullptr && !label->text().isEmpty())
            return label;
        // A text edit counts whatever it holds. The first match in child order is returned.
        if (qobject_cast<QTextEdit*>(child) != nullptr)
            return child;
    }
    // The caller then leaves its readable flag false, and the test fails on that.
    return nullptr;
}

// Whether the whole text can be read in `shown`: no line runs past its right edge, and
// its last line is shown or can be scrolled to.
bool WholeTextReadable(QWidget& shown)
{
    if (auto* edit = qobject_cast<QTextEdit*>(&shown)) {
        // idealWidth() is the width the laid-out text really takes, so a word that cannot be
        // broken shows up as wider than the viewport. Too much height is accepted only with a
        // scroll bar to reach it.
        return edit->document()->idealWidth() <= edit->viewport()->width()
                && (edit->document()->size().height() <= edit->viewport()->height()
                    || edit->verticalScrollBar()->isVisible());
    }
    auto* label = qobject_cast<QLabel*>(&shown);
    // A label cannot scroll, so the height its text needs at the present width must fit in the
    // height it has.
    return label != nullptr && label->minimumSizeHint().width() <= label->width()
            && label->heightForWidth(label->width()) <= label->height();
}

QString Describe(const QRect& rect)
{
    return QStringLiteral("%1 x %2 at %3, %4")
            .arg(rect.width())
            .arg(rect.height())
            .arg(rect.x())
            .arg(rect.y());
}

} // namespace

void TErrorDisplayTest::boxStaysOnScreenAndGivesItsMessageExactly_data()
{
    QTest::addColumn<std::string>("message");

    QTest::newRow("short token") << NotAnIntegerMessage("x2");
    // The token has no space in it, so wrapping between words alone cannot keep it inside the box.
    QTest::newRow("token of 256 bytes") << NotAnIntegerMessage(std::string(256, 'Z'));
    // As the reader shows it: its first 256 bytes, and how many more there are.
    QTest::newRow("token of 3000 bytes")
            << NotAnIntegerMessage(std::string(256, 'Z') + CutOffNote(3000 - 256));
    QTest::newRow("path of 272 characters")
            << CannotOpenListMessage(LinuxPath(272), Reason::NotFound);
    // 3972 of these characters form a single folder name.
    QTest::newRow("path of 4000 characters")
            << CannotOpenListMessage(LinuxPath(4000), Reason::NotFound);
}

void TErrorDisplayTest::boxStaysOnScreenAndGivesItsMessageExactly()
{
    QFETCH(std::string, message);
    // An exception_ptr gives the text without a throw. ShowFailure receives this same text, so the
    // copied and accessible texts are compared with exactly what was handed over.
    const QString text =
            QString::fromStdString(ErrorBoxText(std::make_exception_ptr(EFileError(message))));

    QRect frame;
    QRect screen;
    QString caption;
    QRect shownGeometry;
    bool readable = false;
    QString copied;
    QString accessibleName;
    // Only records. A QCOMPARE failing in here would return from the lambda alone, before PressOk,
    // and leave the box open.
    const TModalAnswerer::TStep look = [&](QWidget& box) {
        frame = box.frameGeometry();
        screen = box.screen()->availableGeometry();
        caption = box.windowTitle();
        if (QWidget* shown = ShownText(box)) {
            // mapTo() gives the position in the box's coordinates however many containers lie
            // between, so it can be tested against box.rect().
            shownGeometry = QRect(shown->mapTo(&box, QPoint(0, 0)), shown->size());
            readable = box.rect().contains(shownGeometry) && WholeTextReadable(*shown);
            // Copied as its user copies it: every character selected, then Ctrl+C.
            QGuiApplication::clipboard()->clear();
            QTest::keyClick(shown, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(shown, Qt::Key_C, Qt::ControlModifier);
            // The clipboard was emptied first, so a copy that did nothing gives an empty text
            // here, not the one from an earlier row.
            copied = QGuiApplication::clipboard()->text();
            // Without an accessible interface the name stays empty and the last comparison fails.
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(shown))
                accessibleName = accessible->text(QAccessible::Name);
        }
        // Outside the condition, so the box is closed even when no text was found in it; otherwise
        // the call to ShowFailure would go on waiting.
        PressOk()(box);
    };
    TModalAnswerer answerer({look});
    form_->Button1->setFocus();
    TForm1FrontEnd(*form_).ShowFailure(text.toStdString());

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    // frameGeometry() includes the title bar and borders, so these must fit in the work area as
    // well.
    QVERIFY2(screen.contains(frame),
             qPrintable(QStringLiteral("the box is %1 on a screen whose work area is %2")
                                .arg(Describe(frame), Describe(screen))));
    QCOMPARE(caption, QStringLiteral("octets_ui_qt_tests"));
    QVERIFY2(readable,
             qPrintable(QStringLiteral("the text, %1 in the box, cannot be read whole")
                                .arg(Describe(shownGeometry))));
    QCOMPARE(copied, text);
    QCOMPARE(accessibleName, text);
}
