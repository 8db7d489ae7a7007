#include "tests/ui_qt/ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

TModalAnswerer::TModalAnswerer(std::deque<TStep> steps)
    : steps_(std::move(steps))
{
    connect(&timer_, &QTimer::timeout, this, &TModalAnswerer::Poll);
    timer_.start(20);
}

void TModalAnswerer::Poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible())
        return;
    // A person answers a dialog once it has the focus; the file dialog, for one, takes
    // a typed name over its list's selection only when its name field has the focus.
    // A dialog that never gets the focus is answered all the same after a while.
    if (dialog != waitingFor_) {
        waitingFor_ = dialog;
        waitingSince_.start();
    }
    if (!dialog->isActiveWindow() && waitingSince_.elapsed() < 5000)
        return;
    // Forgotten before the answer, so that the same dialog object, if shown again, gets its own
    // wait of up to five seconds.
    waitingFor_ = nullptr;
    // A step may open nothing modal itself, but the timer_ must not answer twice.
    timer_.stop();
    if (!steps_.empty()) {
        // Taken off the queue before it runs, so StepsLeft() counts the step as used even when one
        // of its checks fails.
        const TStep step = std::move(steps_.front());
        steps_.pop_front();
        step(*dialog);
    } else {
        // The dialog is still open at this point, so the check below counts it again: one dialog
        // without a step adds 2.
        ++unexpected_;
    }
    // The addresses are compared first, because the step may have destroyed the dialog; isVisible
    // is called only on a widget that is still the active modal one.
    if (dialog == QApplication::activeModalWidget() && dialog->isVisible()) {
        ++unexpected_;
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
        else
            dialog->close();
    }
    timer_.start();
}

TModalAnswerer::TStep TypeInFileDialog(const QString& path)
{
    return [path](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(qobject_cast<QFileDialog*>(&dialog) != nullptr && edit != nullptr,
                 "a file dialog was expected");
        // This fails when Poll gave up waiting for the focus; the typed name might then lose to
        // the selection in the list.
        QVERIFY2(edit->hasFocus(), "the file name field does not have the focus");
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

TModalAnswerer::TStep AcceptFileDialogAsItIs()
{
    return [](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(qobject_cast<QFileDialog*>(&dialog) != nullptr && edit != nullptr,
                 "a file dialog was expected");
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

TModalAnswerer::TStep CancelFileDialog()
{
    return [](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY2(fileDialog != nullptr, "a file dialog was expected");
        fileDialog->reject();
    };
}

TModalAnswerer::TStep PressOk()
{
    return [](QWidget& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        QVERIFY2(box != nullptr, "a message box was expected");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}

TModalAnswerer::TStep LookAtBox(TSeenBox& seen)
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
            seen.busyPointer = QApplication::overrideCursor() != nullptr;
        }
        PressOk()(dialog);
    };
}
