#pragma once

#include <chrono>

class QWidget;

// Draws what has changed in the top-level `window` and puts all of it on screen again,
// without an event: what a closed dialog uncovered would otherwise be drawn only on the
// expose event that a command holding the window does not handle.
void ShowWindowNow(QWidget& window);

// Blocks the calling (user-interface) thread for at least `duration`, handling no
// event, so that the top-level `window` takes no input meanwhile. The window is put on
// screen at the start and again every tenth of a second: the window manager takes a
// closed dialog's frame away on its own time, and what that uncovers is shown without
// an event.
void BlockingPause(QWidget& window, std::chrono::milliseconds duration);
