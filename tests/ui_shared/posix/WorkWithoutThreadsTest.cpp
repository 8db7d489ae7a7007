// A work beside the window where the system gives no thread (a process limit reached):
// it still runs, on the calling thread, instead of failing the conversion.

#include "tests/core/posix/SystemCallFaults.h"
#include "ui/ConversionCommand.h"
#include "ui/WorkBesideWindow.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace {

class TIdleWindow : public TCommandFrontEnd {
public:
    std::optional<std::filesystem::path> ExecuteOpenDialog1() override { return std::nullopt; }
    void ClearMemo1() override { }
    void AddLinesToMemo1(const std::string&) override { }
    void Pause(std::chrono::milliseconds) override { }
    void DrawWindowAgain() noexcept override { }
    void ShowFailure(std::string_view) noexcept override { }
};

enum TChildOutcome { RanOnTheCallingThread = 0, RanElsewhere = 1, Threw = 2, NoFilter = 77 };

TEST(TWorkBesideWindowTest, WithoutThreadsTheWorkRunsOnTheCallingThread)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The filter binds this child only, for the rest of its short life.
        if (!FailSystemCalls({SYS_clone3, SYS_clone}, EAGAIN))
            ::_exit(NoFilter);
        TIdleWindow window;
        std::thread::id workedOn;
        try {
            RunBesideWindow(window, [&] { workedOn = std::this_thread::get_id(); });
        } catch (...) {
            ::_exit(Threw);
        }
        ::_exit(workedOn == std::this_thread::get_id() ? RanOnTheCallingThread : RanElsewhere);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == NoFilter)
        GTEST_SKIP() << "no seccomp filter here";
    EXPECT_EQ(WEXITSTATUS(status), RanOnTheCallingThread)
            << "1: the work ran on another thread; 2: RunBesideWindow threw";
}

} // namespace
