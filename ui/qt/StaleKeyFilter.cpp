#include "ui/qt/StaleKeyFilter.h"

#include "ui/qt/KeysDown.h"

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
        keys_[code] = {true, false, 0};
    qApp->installEventFilter(this);
}

TStaleKeyFilter::~TStaleKeyFilter()
{
    qApp->removeEventFilter(this);
}

// Qt counts a window as exposed until it has handled its unmapping; a dialog just
// closed is hidden at once, and keys handled after it in the same batch are not its.
bool TStaleKeyFilter::DialogExposed() const
{
    const QWindow* window = dialog_ != nullptr ? dialog_->windowHandle() : nullptr;
    return window != nullptr && dialog_->isVisible() && window->isExposed();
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
    const bool onScreen = seenOffScreen_ && DialogExposed();
    const auto found = keys_.find(code);
    if (key.type() == QEvent::KeyRelease) {
        if (found != keys_.end()) {
            if (!found->second.stale)
                return false;
            found->second.up = true;
            found->second.upAt = key.timestamp();
            return true;
        }
        // The release of a key whose press this filter never saw: it went down before
        // the dialog was shown, or was kept from the window the dialog blocks.
        if (onScreen && !key.isAutoRepeat())
            return false;
        keys_[code] = {true, true, key.timestamp()};
        return true;
    }
    if (!onScreen) {
        keys_[code] = {true, false, 0};
        return true;
    }
    if (found == keys_.end()) {
        // A repeat of a key this filter never saw go down is that of a key held since
        // before.
        keys_[code] = {key.isAutoRepeat(), false, 0};
        return key.isAutoRepeat();
    }
    TKey& seen = found->second;
    if (seen.stale && (key.isAutoRepeat() || !seen.up || key.timestamp() == seen.upAt)) {
        seen.up = false;
        return true;
    }
    seen = {false, false, 0};
    return false;
}
