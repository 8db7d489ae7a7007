#include "OuterFrame.h"

#include <QEvent>
#include <QWidget>

namespace {

// Lives as a child of the window until it has fitted the client area to the frame.
class TFrameFitter : public QObject {
public:
    TFrameFitter(QWidget& window, const QSize& outerSize)
        : QObject(&window)
        , window_(window)
        , outerSize_(outerSize)
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (watched == &window_)
                FitOnceFramed();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void FitOnceFramed()
    {
        const QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        if (frame == client)
            return; // not framed (yet)
        window_.removeEventFilter(this);
        window_.resize(outerSize_ - (frame.size() - client.size()));
        deleteLater();
    }

    QWidget& window_;
    QSize outerSize_;
};

} // namespace

void PlaceOuterFrame(QWidget& window, const QRect& frame)
{
    window.move(frame.topLeft()); // a window's position is its frame's
    window.resize(frame.size());
    new TFrameFitter(window, frame.size());
}
