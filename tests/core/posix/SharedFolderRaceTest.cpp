#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr int Tries = 300;

struct TRaceCase {
    const char* name;
    bool sharedSticky; // else the folder belongs to the other user
    // Following the other user's link, as any program does outside a shared sticky
    // folder, may write the private file; it must never hand it over.
    bool contentMayChange;
};

class TSwappedLink : public testing::TestWithParam<TRaceCase> { };

// Another user swaps their own file and a link to root's private file back and forth
// as fast as they can, while root writes their file's name. Root must never hand the
// private file over to them (its owner and rights stay), nor, in a shared sticky
// folder, change it at all. The tries are counted, not timed: each one is a full write
// while the swapping runs.
TEST_P(TSwappedLink, NeverHandsOverAnotherFile)
{
    const auto& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to write while user nobody swaps the names";
    }
    TTempFolder folder;
    fs::create_directory(folder / "private");
    fs::permissions(folder / "private", fs::perms(0700));
    const auto victim = folder / "private/victim";
    WriteFileBytes(victim, BytesOf("secret"));
    fs::permissions(victim, fs::perms(0600));
    const auto shared = folder / "shared";
    fs::create_directory(shared);
    if (row.sharedSticky) {
        fs::permissions(shared, fs::perms(01777));
    } else {
        ASSERT_EQ(::chown(shared.c_str(), NobodyId, NobodyId), 0);
    }

    // How many swaps the other user has made, shared with them.
    void* const sharedPage = ::mmap(nullptr, sizeof(std::atomic<long>), PROT_READ | PROT_WRITE,
                                    MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(sharedPage, MAP_FAILED);
    auto* const swaps = new (sharedPage) std::atomic<long>(0);

    const pid_t attacker = ::fork();
    ASSERT_GE(attacker, 0);
    if (attacker == 0) {
        ::alarm(60); // bounds the loop should the test die before killing it
        if (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0
            || ::chdir(shared.c_str()) != 0) {
            ::_exit(101);
        }
        ::umask(0);
        const int own = ::open("out.bin", O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (own < 0 || ::write(own, "mine", 4) != 4 || ::close(own) != 0
            || ::symlink(victim.c_str(), "swap") != 0) {
            ::_exit(102);
        }
        const auto isLink = [](const char* name) {
            struct stat status { };
            return ::lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
        };
        for (;;) {
            // A write that renamed over the link took it away: it is put back.
            if (!isLink("out.bin") && !isLink("swap")) {
                ::unlink("swap");
                ::symlink(victim.c_str(), "swap");
            }
            if (::renameat2(AT_FDCWD, "out.bin", AT_FDCWD, "swap", RENAME_EXCHANGE) == 0) {
                swaps->fetch_add(1);
            }
        }
    }
    // Each try starts only once the other user has swapped again, so that every one
    // of them runs against the swapping rather than before or after it.
    auto swappedAgain = [&, seen = 0L]() mutable {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (swaps->load() <= seen && std::chrono::steady_clock::now() < limit) {
            std::this_thread::yield();
        }
        const bool swapped = swaps->load() > seen;
        seen = swaps->load();
        return swapped;
    };

    int refused = 0;
    int written = 0;
    int wins = 0; // the private file changed hands, rights or content
    int attempt = 0;
    for (; attempt < Tries && swappedAgain(); ++attempt) {
        try {
            WriteByteImage(shared + "/out.bin",
                           [] {
                               TValueBuffer buffer;
                               buffer.count = 3;
                               return buffer;
                           }(),
                           {});
            ++written;
        } catch (const EFileError&) {
            ++refused;
        }
        struct stat status { };
        if (::lstat(victim.c_str(), &status) != 0 || status.st_uid != 0
            || (status.st_mode & 07777) != 0600 || !S_ISREG(status.st_mode)
            || (!row.contentMayChange && ReadFileBytes(victim) != BytesOf("secret"))) {
            ++wins;
            WriteFileBytes(victim, BytesOf("secret"));
            ::chown(victim.c_str(), 0, 0);
            ::chmod(victim.c_str(), 0600);
        }
    }
    ::kill(attacker, SIGKILL);
    int attackerStatus = 0;
    ::waitpid(attacker, &attackerStatus, 0);
    EXPECT_TRUE(WIFSIGNALED(attackerStatus)) << "the swapping never ran";
    EXPECT_EQ(attempt, Tries) << "the swapping stopped";
    std::cout << attempt << " tries against " << swaps->load() << " swaps: " << wins
              << " won by the other user, " << written << " written, " << refused << " refused\n";
    ::munmap(sharedPage, sizeof(std::atomic<long>));
    EXPECT_EQ(wins, 0);
}

const TRaceCase RaceCases[] = {
        {"InSharedStickyFolder", true, false},
        {"InTheOtherUsersFolder", false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TSwappedLink, testing::ValuesIn(RaceCases), RowName);

} // namespace
