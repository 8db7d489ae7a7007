#include "ErrorDisplayTest.h"

#include "ConvertErrors.h"
#include "ErrorDisplay.h"
#include "ModalAnswerer.h"
#include "Unit1.h"
#include "WrappableText.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

#include <functional>
#include <new>
#include <stdexcept>

using TFailure = std::function<void()>;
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
    void mouseReleaseEvent(QMouseEvent*) override { failure_(); }

private:
    TFailure failure_;
};

} // namespace

void TErrorDisplayTest::failureShownOnceAndWindowCarriesOn_data()
{
    QTest::addColumn<TFailure>("failure");
    QTest::addColumn<bool>("guarded");
    QTest::addColumn<QString>("text");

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
    QTest::newRow("period added after a period")
            << TFailure([] { throw std::runtime_error("Fin."); }) << true << "Fin..";
    QTest::newRow("markup shown as it stands") << TFailure([] {
        throw EConvertError("'<b>1</b>' n'est pas une valeur entière correcte");
    }) << true << "'<b>1</b>' n'est pas une valeur entière correcte.";
    QTest::newRow("file error") << TFailure([] {
        throw EFileError("Impossible d'ouvrir « /x » : fichier introuvable");
    }) << true << "Impossible d'ouvrir «\u00A0/x\u00A0» : fichier introuvable.";
    QTest::newRow("out of memory")
            << TFailure([] { throw std::bad_alloc(); }) << true << "Mémoire insuffisante.";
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
    if (!guarded && !qEnvironmentVariable("ASAN_OPTIONS").contains(QLatin1String("detect_leaks=0")))
        QSKIP("the last net leaks the event it was delivering; under the sanitizers it runs "
              "alone, with leak checking off (window.ErrorDisplayTest.last_net)");
#endif

    // The handler grabs the mouse first: the box must still be usable.
    TUnguardedWidget* failing = nullptr;
    const TFailure grabAndFail = [&failing, failure] {
        failing->grabMouse();
        failure();
    };
    failing = new TUnguardedWidget(form_.get(),
                                   guarded ? TFailure([grabAndFail] { RunGuarded(grabAndFail); })
                                           : grabAndFail);
    failing->setGeometry(0, 0, 20, 20);
    failing->show();
    form_->Memo2->setFocus();

    TSeenBox seen;
    TModalAnswerer answerer({LookAtBox(seen)});
    QTest::mouseClick(failing, Qt::LeftButton);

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
    QCOMPARE(QApplication::focusWidget(), form_->Memo2);
    QTest::keyClicks(form_->Memo2, QStringLiteral("ok"));
    QCOMPARE(form_->Memo2->toPlainText(), QStringLiteral("ok"));
}

void TErrorDisplayTest::secondFailureWhileBoxOpenStacksNoBox()
{
    int boxesOpen = 0;
    QWidget* firstBox = nullptr;
    QWidget* activeAfterSecondFailure = nullptr;
    const TModalAnswerer::TStep failAgainThenOk = [&](QWidget& box) {
        firstBox = &box;
        RunGuarded([] { throw EConvertError("'y' n'est pas une valeur entière correcte"); });
        activeAfterSecondFailure = QApplication::activeModalWidget();
        for (QWidget* window : QApplication::topLevelWidgets())
            boxesOpen +=
                    qobject_cast<QMessageBox*>(window) != nullptr && window->isVisible() ? 1 : 0;
        PressOk()(box);
    };
    TModalAnswerer answerer({failAgainThenOk});
    RunGuarded([] { throw EConvertError("'x' n'est pas une valeur entière correcte"); });

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QCOMPARE(answerer.Unexpected(), 0);
    QCOMPARE(boxesOpen, 1);
    QCOMPARE(activeAfterSecondFailure, firstBox);
}

void TErrorDisplayTest::longValueWrapsInABoxOfBoundedWidth()
{
    // A 300-byte value as the conversion error shows it: its first 256 bytes and a note.
    const std::string message = "'" + std::string(256, '7')
            + "[… 44 octets de plus]' n'est pas une valeur entière correcte";
    int boxWidth = 0;
    int screenWidth = 0;
    bool labelWraps = false;
    bool textFits = false;
    QString shown;
    const TModalAnswerer::TStep measure = [&](QWidget& box) {
        boxWidth = box.frameGeometry().width();
        screenWidth = box.screen()->availableGeometry().width();
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelWraps = label->wordWrap();
            textFits = label->heightForWidth(label->width()) <= label->height();
            shown = label->text();
        }
        PressOk()(box);
    };
    TModalAnswerer answerer({measure});
    RunGuarded([&message] { throw EConvertError(message); });

    QCOMPARE(answerer.StepsLeft(), std::size_t{0});
    QVERIFY2(boxWidth <= screenWidth / 2 + 100,
             qPrintable(QStringLiteral("the box is %1 px wide on a screen of %2")
                                .arg(boxWidth)
                                .arg(screenWidth)));
    QVERIFY(labelWraps);
    QVERIFY2(textFits, "the message is cut at the box's edge");
    QCOMPARE(shown.remove(QChar(u'\u200B')), QString::fromStdString(message + "."));
}

void TErrorDisplayTest::wrappableAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("longestRun");
    QTest::addColumn<QString>("wrappable");

    const QString zws(QChar(u'\u200B'));
    QTest::newRow("short words unchanged") << "ab cd" << 2 << "ab cd";
    QTest::newRow("long run broken") << "abcdefg" << 3 << "abc" + zws + "def" + zws + "g";
    QTest::newRow("run counted afresh after a space") << "abc abcd" << 3 << "abc abc" + zws + "d";
    QTest::newRow("no-break space is no break") << "ab\u00A0cd" << 3 << "ab\u00A0" + zws + "cd";
    QTest::newRow("surrogate pair kept whole")
            << QString::fromUtf8("ab\xF0\x9F\x98\x80"
                                 "c")
            << 3 << QString::fromUtf8("ab\xF0\x9F\x98\x80") + zws + "c";
}

void TErrorDisplayTest::wrappableAnywhere()
{
    QFETCH(QString, text);
    QFETCH(int, longestRun);
    QFETCH(QString, wrappable);
    QCOMPARE(WrappableAnywhere(text, longestRun), wrappable);
}
