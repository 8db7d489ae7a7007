#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// The files of /proc, /sys and their kind are refused before they are touched: a value
// the kernel took could not be taken back. Only files of a child process that the test
// starts are named, and read-only or missing names of /sys: never a setting of the
// machine.

namespace {

namespace fs = std::filesystem;

const std::string KernelFileReason =
        "c'est un fichier du noyau (/proc, /sys), que le programme n'écrit pas";

// A process that waits until it is killed; killed and waited for when this goes.
class TSleepingChild {
public:
    TSleepingChild()
        : pid_(::fork())
    {
        if (pid_ == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    TSleepingChild(const TSleepingChild&) = delete;
    TSleepingChild& operator=(const TSleepingChild&) = delete;
    ~TSleepingChild()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    std::string Folder() const { return "/proc/" + std::to_string(pid_); }

private:
    pid_t pid_;
};

struct TKernelName {
    const char* name;
    // The path to write, from the child's /proc folder and the test's folder; empty where
    // it cannot be made here.
    std::function<std::string(const std::string& child, const TTempFolder& folder)> path;
};

const TKernelName KernelNames[] = {
        {"ChildName", [](const std::string& child, const TTempFolder&) { return child + "/comm"; }},
        {"ChildSetting",
         [](const std::string& child, const TTempFolder&) { return child + "/oom_score_adj"; }},
        {"NewNameInTheChildFolder",
         [](const std::string& child, const TTempFolder&) { return child + "/image.bin"; }},
        {"ReadOnlySystemFile",
         [](const std::string&, const TTempFolder&) {
             return std::string("/sys/kernel/uevent_seqnum");
         }},
        {"NewNameInSys",
         [](const std::string&, const TTempFolder&) { return std::string("/sys/image.bin"); }},
        // A file of /proc mounted over an ordinary one, in a folder of the test's: told
        // by the file itself, not by its folder.
        {"ChildNameMountedHere",
         [](const std::string& child, const TTempFolder& folder) {
             const auto path = folder / "image.bin";
             WriteFileBytes(path, {});
             const bool mounted = ::unshare(CLONE_NEWNS) == 0
                     && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                     && ::mount((child + "/comm").c_str(), path.c_str(), nullptr, MS_BIND, nullptr)
                             == 0;
             return mounted ? path : std::string();
         }},
};

class TKernelFile : public testing::TestWithParam<TKernelName> { };

TEST_P(TKernelFile, IsRefusedBeforeItIsTouched)
{
    const auto& row = GetParam();
    const TSleepingChild sleeper;
    const std::string comm = sleeper.Folder() + "/comm";
    const std::string setting = sleeper.Folder() + "/oom_score_adj";
    const TBytes commBefore = ReadFileBytes(comm);
    const TBytes settingBefore = ReadFileBytes(setting);
    TTempFolder folder;
    const int result = RunInChild([&] {
        const std::string path = row.path(sleeper.Folder(), folder);
        if (path.empty() || (path.starts_with("/sys/") && !fs::exists("/sys/kernel"))) {
            return 10;
        }
        return WhyNotWritten(path, {4, 5})
                        == "Impossible d'écrire le fichier « " + path + " » : " + KernelFileReason
                ? 0
                : 1;
    });
    if (result == 10) {
        GTEST_SKIP() << "cannot be made here";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(comm), commBefore);
    EXPECT_EQ(ReadFileBytes(setting), settingBefore);
    EXPECT_FALSE(fs::exists(sleeper.Folder() + "/image.bin"));
}

INSTANTIATE_TEST_SUITE_P(Table, TKernelFile, testing::ValuesIn(KernelNames), RowName);

} // namespace
