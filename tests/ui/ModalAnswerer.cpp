#include "ModalAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

ModalAnswerer::ModalAnswerer(std::deque<Step> steps)
    : steps(std::move(steps))
{
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::Poll);
    timer.start(20);
}

void ModalAnswerer::Poll()
{
    QWidget* dialog = QApplication::activeModalWidget();
    if (dialog == nullptr || !dialog->isVisible())
        return;
    // A person answers a dialog once it has the focus; the file dialog, for one, takes
    // a typed name over its list's selection only when its name field has the focus.
    // A dialog that never gets the focus is answered all the same after a while.
    if (dialog != waitingFor) {
        waitingFor = dialog;
        waitingSince.start();
    }
    if (!dialog->isActiveWindow() && waitingSince.elapsed() < 5000)
        return;
    waitingFor = nullptr;
    // A step may open nothing modal itself, but the timer must not answer twice.
    timer.stop();
    if (!steps.empty()) {
        const Step step = std::move(steps.front());
        steps.pop_front();
        step(*dialog);
    } else {
        ++unexpected;
    }
    if (dialog == QApplication::activeModalWidget() && dialog->isVisible()) {
        ++unexpected;
        if (auto* modal = qobject_cast<QDialog*>(dialog))
            modal->reject();
        else
            dialog->close();
    }
    timer.start();
}

ModalAnswerer::Step TypeInFileDialog(const QString& path)
{
    return [path](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(qobject_cast<QFileDialog*>(&dialog) != nullptr && edit != nullptr,
                 "a file dialog was expected");
        QVERIFY2(edit->hasFocus(), "the file name field does not have the focus");
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalAnswerer::Step AcceptFileDialogAsItIs()
{
    return [](QWidget& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY2(qobject_cast<QFileDialog*>(&dialog) != nullptr && edit != nullptr,
                 "a file dialog was expected");
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

ModalAnswerer::Step CancelFileDialog()
{
    return [](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY2(fileDialog != nullptr, "a file dialog was expected");
        fileDialog->reject();
    };
}

ModalAnswerer::Step PressOk()
{
    return [](QWidget& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        QVERIFY2(box != nullptr, "a message box was expected");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}
