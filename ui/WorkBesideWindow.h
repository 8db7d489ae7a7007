#pragma once

#include <functional>

class TCommandFrontEnd;

// Runs `work`, which may wait for seconds on a slow share, on a thread of its own, and
// until it ends has `frontEnd` draw its window again every tenth of a second from the
// calling (user-interface) thread, which handles no input meanwhile: what another
// window or a late window manager uncovers is put back without the window having to
// hear of it. Returns once `work` has ended, and rethrows what it threw. When no thread
// can be started, `work` runs on the calling thread, the window left as it is until it
// ends.
void RunBesideWindow(TCommandFrontEnd& frontEnd, const std::function<void()>& work);
