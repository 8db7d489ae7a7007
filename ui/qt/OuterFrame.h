#pragma once

#include <QRect>

class QWidget;

// Places the top-level `window` so that its outer frame, the window manager's
// decoration included, covers `frame`. Where no decoration is drawn the client area
// takes the whole frame. The decoration's size is known only once the window manager
// has framed the shown window, so the client area is fitted then, once: later
// resizing by the user is left alone.
void PlaceOuterFrame(QWidget& window, const QRect& frame);
