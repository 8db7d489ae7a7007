#include "ui/qt/BlockingPause.h"

#include <QBackingStore>
#include <QWidget>

#include <algorithm>
#include <thread>

void ShowWindowNow(QWidget& window)
{
    window.repaint();
    if (QBackingStore* store = window.backingStore())
        store->flush(QRegion(window.rect()), window.windowHandle());
}

void BlockingPause(QWidget& window, std::chrono::milliseconds duration)
{
    constexpr std::chrono::milliseconds repaintEvery{100};
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        ShowWindowNow(window);
        std::this_thread::sleep_until(std::min(end, now + repaintEvery));
    }
}
