#pragma once

#include <QObject>
#include <QPointer>

#include <map>

class QKeyEvent;
class QWidget;

// Keeps from a dialog every key that went down before the dialog was on the screen,
// until that key comes up: a key typed while the program handled no input (through the
// conversion's pause, say) and handed over late, and the repeats of a key held since
// then. Without it one Return, meant for something else, confirms a dialog the user
// never saw. A key pressed once the dialog is on the screen works at once.
//
// Qt makes a window exposed when it handles the X server's notice that the window is
// mapped, in the one queue in which it handles the keys too, in the X server's order:
// a key handled before the dialog is exposed went down before it was mapped. The keys
// already held down when the filter is made are asked of the X server. A key held down
// reaches the program as repeats, each a release and a press with one timestamp (or
// presses alone), which Qt marks as repeats only when it finds the pair together in
// its queue; here a press of a key not let up since, or that bears the time of the
// key's last release, is a repeat whatever Qt says.
//
// It watches every key of the application while it exists, as a modal dialog takes
// them all; make it just before the dialog is shown, drop it once the dialog is done.
class TStaleKeyFilter : public QObject {
public:
    explicit TStaleKeyFilter(QWidget& dialog);
    ~TStaleKeyFilter() override;
    TStaleKeyFilter(const TStaleKeyFilter&) = delete;
    TStaleKeyFilter& operator=(const TStaleKeyFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key this filter saw, by its code on the keyboard.
    struct TKey {
        bool stale = false; // went down before the dialog was on the screen
        bool up = false;    // a stale key's last event was a release, at upAt
        quint64 upAt = 0;
    };

    bool DialogExposed() const;
    bool Drop(const QKeyEvent& key);

    QPointer<QWidget> dialog_;
    // Whether the dialog was seen off the screen since this filter was made: a dialog
    // hidden a moment ago still counts as exposed until Qt has handled its unmapping,
    // which may wait in the queue behind keys given since.
    bool seenOffScreen_ = false;
    std::map<quint32, TKey> keys_;
};
