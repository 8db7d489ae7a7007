// The work of a conversion on a thread of its own while the window's thread keeps the
// window drawn: a read that waits, as on a slow share, and one that fails.

#include "ui/WorkBesideWindow.h"
#include "ui/ConversionCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// A window that only counts its drawings, and lets a waiting work go on once it has
// been drawn `drawingsBeforeTheShareAnswers` times, as a slow share answers at last.
class TDrawnWindow : public TCommandFrontEnd {
public:
    static constexpr int drawingsBeforeTheShareAnswers = 3;

    std::vector<std::thread::id> drawnOn;

    std::optional<std::filesystem::path> ExecuteOpenDialog1() override { return std::nullopt; }
    void ClearMemo1() override { }
    void AddLinesToMemo1(const std::string&) override { }
    void Pause(std::chrono::milliseconds) override { }
    void ShowFailure(std::string_view) noexcept override { }

    void DrawWindowAgain() noexcept override
    {
        const std::lock_guard lock(mutex_);
        drawnOn.push_back(std::this_thread::get_id());
        if (drawnOn.size() == drawingsBeforeTheShareAnswers)
            answered_.notify_all();
    }

    // What a read from the share does: it waits for the share's answer. A work run on
    // the window's own thread would wait in vain; it gives up after a while so that
    // the test fails instead of hanging.
    bool WaitForTheShare()
    {
        std::unique_lock lock(mutex_);
        return answered_.wait_for(lock, std::chrono::seconds(10), [this] {
            return drawnOn.size() >= drawingsBeforeTheShareAnswers;
        });
    }

private:
    std::mutex mutex_;
    std::condition_variable answered_;
};

TEST(TWorkBesideWindowTest, WindowIsDrawnFromItsOwnThreadWhileTheWorkWaits)
{
    TDrawnWindow window;
    std::thread::id workedOn;
    bool shareAnswered = false;

    RunBesideWindow(window, [&] {
        workedOn = std::this_thread::get_id();
        shareAnswered = window.WaitForTheShare();
    });

    EXPECT_TRUE(shareAnswered) << "the window was not drawn while the work waited";
    EXPECT_NE(workedOn, std::this_thread::get_id());
    ASSERT_GE(window.drawnOn.size(),
              static_cast<std::size_t>(TDrawnWindow::drawingsBeforeTheShareAnswers));
    for (const std::thread::id thread : window.drawnOn)
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST(TWorkBesideWindowTest, WhatTheWorkThrowsComesBackToTheCaller)
{
    TDrawnWindow window;

    try {
        RunBesideWindow(window, [] { throw std::runtime_error("la liste est illisible"); });
        FAIL() << "nothing was thrown";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "la liste est illisible");
    }
}

} // namespace
