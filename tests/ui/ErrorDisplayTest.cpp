/*
 * Checks that a failure in an event handler, or in code run by TApplication::RunGuarded, ends in
 * one error box, and that the window can be used afterwards. A ModalAnswerer is set up before the
 * failure is raised, because the box opens inside the call that raises it. The answerer's step
 * runs from a timer, records what it sees in the test's local variables and presses OK. The test
 * compares those records once the call has returned.
 */
#include "ErrorDisplayTest.h"

#include "Application.h"
#include "ConvertErrors.h"
#include "ModalAnswerer.h"
#include "Unit1.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

using Failure = std::function<void()>;
// Lets a Failure be a column of a Qt Test table; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Failure)

namespace {

// What an error box showed.
struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    // Only their number is read after the box has closed; the pointers must not be followed then.
    QList<QAbstractButton*> buttons;
    bool okButton = false;
    // Starts as true, so the check fails if no box was ever looked at.
    bool mouseGrabbed = true;
};

// The step keeps a reference to `seen`, which must therefore outlive it. For a dialog that is not
// a message box the defaults stay, and PressOk reports the mismatch.
ModalAnswerer::Step LookAndPressOk(SeenBox& seen)
{
    return [&seen](QWidget& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.format = box->textFormat();
            seen.buttons = box->buttons();
            seen.okButton = box->button(QMessageBox::Ok) != nullptr;
            seen.mouseGrabbed = QWidget::mouseGrabber() != nullptr;
        }
        PressOk()(dialog);
    };
}

// A component whose own event handler lets the failure escape, as a handler written
// without the guard would.
class UnguardedWidget : public QWidget {
public:
    // The parent owns the widget, so the test creates it with new and the form deletes it.
    UnguardedWidget(QWidget* parent, Failure failure)
        : QWidget(parent)
        , failure(std::move(failure))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent*) override { failure(); }

private:
    Failure failure;
};

} // namespace

void ErrorDisplayTest::init()
{
    form = std::make_unique<TForm1>();
    form->show();
    // The focus checks and typed keys need an active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void ErrorDisplayTest::cleanup()
{
    form.reset();
}

// Each row gives what is thrown, whether RunGuarded surrounds it, and the full text of the box.
// That text is the exception's message with a period added, even after "Fin.", which becomes
// "Fin..". bad_alloc and a thrown int have fixed texts instead.
void ErrorDisplayTest::failureShownOnceAndWindowCarriesOn_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<QString>("text");

    const auto conversionError = [] {
        throw EConvertError("'x2' n'est pas une valeur entière correcte");
    };
    QTest::newRow("conversion error in a guarded handler")
            << Failure(conversionError) << true << "'x2' n'est pas une valeur entière correcte.";
    QTest::newRow("conversion error escaping an unguarded handler")
            << Failure(conversionError) << false << "'x2' n'est pas une valeur entière correcte.";
    QTest::newRow("period added after a period")
            << Failure([] { throw std::runtime_error("Fin."); }) << true << "Fin..";
    QTest::newRow("markup shown as it stands") << Failure([] {
        throw EConvertError("'<b>1</b>' n'est pas une valeur entière correcte");
    }) << true << "'<b>1</b>' n'est pas une valeur entière correcte.";
    QTest::newRow("file error") << Failure([] {
        throw EFileError("Impossible d'ouvrir « /x » : fichier introuvable");
    }) << true << "Impossible d'ouvrir « /x » : fichier introuvable.";
    QTest::newRow("out of memory")
            << Failure([] { throw std::bad_alloc(); }) << true << "Mémoire insuffisante.";
    QTest::newRow("not a std::exception in a guarded handler")
            << Failure([] { throw 42; }) << true << "Une erreur inattendue s'est produite.";
    QTest::newRow("not a std::exception escaping an unguarded handler")
            << Failure([] { throw 42; }) << false << "Une erreur inattendue s'est produite.";
}

void ErrorDisplayTest::failureShownOnceAndWindowCarriesOn()
{
    QFETCH(Failure, failure);
    QFETCH(bool, guarded);
    QFETCH(QString, text);

    // The handler grabs the mouse first: the box must still be usable.
    UnguardedWidget* failing = nullptr;
    // Takes `failing` by reference because the widget is created only afterwards, with this
    // function as its handler; the pointer is read at the click.
    const Failure grabAndFail = [&failing, failure] {
        failing->grabMouse();
        failure();
    };
    failing = new UnguardedWidget(
            form.get(),
            guarded ? Failure([grabAndFail] { TApplication::RunGuarded(grabAndFail); })
                    : grabAndFail);
    failing->setGeometry(0, 0, 20, 20);
    failing->show();
    // Gives the focus a known place, to which it must return after the box closes.
    form->Memo2->setFocus();

    SeenBox seen;
    ModalAnswerer answerer({LookAndPressOk(seen)});
    // The release half of the click runs the handler, so the box opens and is answered within this
    // call.
    QTest::mouseClick(failing, Qt::LeftButton);

    // No step left means that a box came; nothing unexpected means that no second one followed and
    // that OK closed the first.
    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QCOMPARE(seen.caption, QStringLiteral("octets_window_tests"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons.size(), 1);
    QVERIFY(seen.okButton);
    QVERIFY2(!seen.mouseGrabbed, "the mouse grab was not let go before the box opened");

    // The window carries on, active again, and takes input.
    QTRY_COMPARE(QApplication::activeWindow(), form.get());
    QCOMPARE(QApplication::focusWidget(), form->Memo2);
    QTest::keyClicks(form->Memo2, QStringLiteral("ok"));
    QCOMPARE(form->Memo2->toPlainText(), QStringLiteral("ok"));
}

// Raises a second failure from the step that answers the first box, so the first is still open
// when RunGuarded is called again.
void ErrorDisplayTest::secondFailureWhileBoxOpenStacksNoBox()
{
    int boxesOpen = 0;
    QWidget* firstBox = nullptr;
    QWidget* activeAfterSecondFailure = nullptr;
    const ModalAnswerer::Step failAgainThenOk = [&](QWidget& box) {
        firstBox = &box;
        TApplication::RunGuarded(
                [] { throw EConvertError("'y' n'est pas une valeur entière correcte"); });
        // Both observations are made before OK is pressed, while the first box must still be the
        // active modal one.
        activeAfterSecondFailure = QApplication::activeModalWidget();
        for (QWidget* window : QApplication::topLevelWidgets())
            boxesOpen +=
                    qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible() ? 1 : 0;
        PressOk()(box);
    };
    ModalAnswerer answerer({failAgainThenOk});
    TApplication::RunGuarded(
            [] { throw EConvertError("'x' n'est pas une valeur entière correcte"); });

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QCOMPARE(boxesOpen, 1);
    // Compares addresses only, as the box may be gone by now.
    QCOMPARE(activeAfterSecondFailure, firstBox);
}
