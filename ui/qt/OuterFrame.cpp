#include "ui/qt/OuterFrame.h"

#include "ui/WorkAreaFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

QRect FramePlacedInside(const QRect& frame, const QRect& workArea)
{
    const TScreenRect placed =
            FitIntoWorkArea({frame.x(), frame.y(), frame.width(), frame.height()},
                            {workArea.x(), workArea.y(), workArea.width(), workArea.height()});
    return QRect(placed.left, placed.top, placed.width, placed.height);
}

} // namespace

void PlaceOuterFrame(QWidget& window, const QRect& design)
{
    // Qt's geometry is in device-independent pixels: scaled by the screen's factor
    // (QT_SCALE_FACTOR=2 on a 1280 x 1024 screen leaves 640 x 512 of them), the design
    // may reach past the screen's edges.
    const QScreen* screen = QGuiApplication::screenAt(design.center());
    if (screen == nullptr)
        screen = window.screen();
    const QRect frame =
            screen != nullptr ? FramePlacedInside(design, screen->availableGeometry()) : design;
    window.move(frame.topLeft()); // a window's position is its frame's
    window.resize(frame.size());
    new TFrameFitter(window, frame.size());
}
