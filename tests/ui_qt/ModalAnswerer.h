#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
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
class TModalAnswerer : public QObject {
public:
    using TStep = std::function<void(QWidget& dialog)>;

    explicit TModalAnswerer(std::deque<TStep> steps = {});

    // Steps not used yet: a dialog that should have come did not.
    std::size_t StepsLeft() const { return steps_.size(); }
    int Unexpected() const { return unexpected_; }

private:
    void Poll();

    QTimer timer_;
    std::deque<TStep> steps_;
    int unexpected_ = 0;
    QPointer<QWidget> waitingFor_;
    QElapsedTimer waitingSince_;
};

// Steps for the file dialog and the error box.
TModalAnswerer::TStep TypeInFileDialog(const QString& path);
TModalAnswerer::TStep AcceptFileDialogAsItIs();
TModalAnswerer::TStep CancelFileDialog();
TModalAnswerer::TStep PressOk();

// What an error box showed.
struct TSeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QList<QAbstractButton*> buttons;
    bool okButton = false;
    bool mouseGrabbed = true;
    bool busyPointer = true; // the program's pointer over it is the busy one
};

// Notes in `seen` what the error box shows, then presses its OK.
TModalAnswerer::TStep LookAtBox(TSeenBox& seen);
