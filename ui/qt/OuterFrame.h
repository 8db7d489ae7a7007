#pragma once

#include <QRect>

class QWidget;

// Places the top-level `window` so that its outer frame, the window manager's
// decoration included, covers `design`, or, where that would leave the work area of the
// screen `design` is on (the screen less its panels), `design` moved and if need be
// shrunk to lie wholly inside it (FitIntoWorkArea). Where no decoration is drawn the
// client area takes the whole frame. The decoration's size is known only once the window
// manager has framed the shown window, so the client area is fitted then, once: later
// resizing by the user is left alone.
void PlaceOuterFrame(QWidget& window, const QRect& design);
