#include "ui/WorkBesideWindow.h"

#include "ui/ConversionCommand.h"

#include <chrono>
#include <future>
#include <system_error>

void RunBesideWindow(TCommandFrontEnd& frontEnd, const std::function<void()>& work)
{
    constexpr std::chrono::milliseconds drawEvery{100};
    std::future<void> ended;
    try {
        ended = std::async(std::launch::async, work);
    } catch (const std::system_error&) {
        // Out of threads (a process limit, a loaded machine): the work itself matters
        // more than the window's looks meanwhile.
        work();
        return;
    }
    // A future of std::async waits for its thread when it goes, so `work` never
    // outlives what it refers to, whichever way this ends.
    while (ended.wait_for(drawEvery) != std::future_status::ready)
        frontEnd.DrawWindowAgain();
    ended.get();
}
