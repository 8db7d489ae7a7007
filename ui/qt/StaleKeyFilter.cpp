#include "StaleKeyFilter.h"

#include "KeysDown.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// A key's code on the keyboard, the same for its press and its release whatever the
// modifiers; events made by a program may carry none, and are told apart by their key.
quint32 KeyCode(const QKeyEvent& key)
{
    return key.nativeScanCode() != 0 ? key.nativeScanCode() : static_cast<quint32>(key.key());
}

} // namespace

TStaleKeyFilter::TStaleKeyFilter(QWidget& dialog)
    : dialog_(&dialog)
    , seenOffScreen_(!DialogExposed())
{
    // Held down since before the dialog is shown, as the Return that confirmed the
    // previous dialog may be: the X server may send its first repeats only once the
    // pause is over and the dialog on the screen.
    for (const quint32 code : KeysDownNow())
        staleKeys_[code] = {};
    qApp->installEventFilter(this);
}

TStaleKeyFilter::~TStaleKeyFilter()
{
    qApp->removeEventFilter(this);
}

bool TStaleKeyFilter::DialogExposed() const
{
    const QWindow* window = dialog_ != nullptr ? dialog_->windowHandle() : nullptr;
    return window != nullptr && window->isExposed();
}

bool TStaleKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
        if (dialog_ != nullptr && watched == dialog_->windowHandle() && !DialogExposed())
            seenOffScreen_ = true;
        return false;
    case QEvent::ShortcutOverride:
        if (!Drop(*static_cast<QKeyEvent*>(event)))
            return false;
        // Taken as the focused widget's own key, it starts no shortcut either.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Drop(*static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

// Called once for each widget a key event is offered to, and for the shortcut check
// before them: the answer for one event is the same every time.
bool TStaleKeyFilter::Drop(const QKeyEvent& key)
{
    const quint32 code = KeyCode(key);
    const auto found = staleKeys_.find(code);
    if (key.type() == QEvent::KeyRelease) {
        if (found != staleKeys_.end()) {
            found->second = {true, key.timestamp()};
            return true;
        }
        // The release of a key whose press this filter never saw: it went down before
        // the dialog was made, or was kept from the window the dialog blocks.
        if (!key.isAutoRepeat() && seenOffScreen_ && DialogExposed())
            return false;
        staleKeys_[code] = {true, key.timestamp()};
        return true;
    }
    if (!seenOffScreen_ || !DialogExposed()) {
        staleKeys_[code] = {};
        return true;
    }
    if (found != staleKeys_.end()) {
        const TStaleKey& stale = found->second;
        if (key.isAutoRepeat() || !stale.up || key.timestamp() == stale.upAt) {
            found->second.up = false;
            return true;
        }
        staleKeys_.erase(found);
        return false;
    }
    // A repeat of a key this filter never saw go down.
    if (key.isAutoRepeat()) {
        staleKeys_[code] = {};
        return true;
    }
    return false;
}
