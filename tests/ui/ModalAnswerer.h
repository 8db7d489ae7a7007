#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

class QWidget;

// Answers the modal dialogs an action opens, in order, by polling
// QApplication::activeModalWidget() from a timer: each step looks at one dialog and
// closes it. A dialog that a step left open, or that comes when no step is left, is
// closed and counted as unexpected, so that no test ever waits for a person.
class ModalAnswerer : public QObject {
public:
    using Step = std::function<void(QWidget& dialog)>;

    explicit ModalAnswerer(std::deque<Step> steps = {});

    // Steps not used yet: a dialog that should have come did not.
    std::size_t StepsLeft() const { return steps.size(); }
    int Unexpected() const { return unexpected; }

private:
    void Poll();

    QTimer timer;
    std::deque<Step> steps;
    int unexpected = 0;
    QPointer<QWidget> waitingFor;
    QElapsedTimer waitingSince;
};

// Steps for the file dialog and the error box.
ModalAnswerer::Step TypeInFileDialog(const QString& path);
ModalAnswerer::Step AcceptFileDialogAsItIs();
ModalAnswerer::Step CancelFileDialog();
ModalAnswerer::Step PressOk();
