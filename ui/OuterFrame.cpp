#include "OuterFrame.h"

#include <QEvent>
#include <QWidget>

namespace {

// Lives as a child of the window until it has fitted the client area to the frame.
class FrameFitter : public QObject {
public:
    FrameFitter(QWidget& window, const QSize& outerSize)
        : QObject(&window)
        , window(window)
        , outerSize(outerSize)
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
            if (watched == &window)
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
        const QRect frame = window.frameGeometry();
        const QRect client = window.geometry();
        if (frame == client)
            return; // not framed (yet)
        window.removeEventFilter(this);
        window.resize(outerSize - (frame.size() - client.size()));
        deleteLater();
    }

    QWidget& window;
    QSize outerSize;
};

} // namespace

void PlaceOuterFrame(QWidget& window, const QRect& frame)
{
    window.move(frame.topLeft()); // a window's position is its frame's
    window.resize(frame.size());
    new FrameFitter(window, frame.size());
}
