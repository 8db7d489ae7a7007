/*
 * Gives tests what they need from a POSIX system: a body run in a forked child, FIFOs, size
 * limits, counts of links and descriptors, standard input fed from memory, and a time bound.
 * TStandardInputPipe and TTimeBound change the whole process when constructed and undo that in
 * their destructors; a process has one alarm, so a second bound replaces the first. RunInChild
 * suits changes that are hard to take back, such as the hard limit LimitFileSize lowers.
 */
#include "tests/core/TestFiles.h"

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <stdexcept>
#include <thread>

std::string MissingFeature(TPlatformFeature)
{
    return {};
}

int RunInChild(const std::function<int()>& body, bool asNobody)
{
    const pid_t child = ::fork();
    if (child < 0) {
        return -1;
    }
    if (child == 0) {
        int result = 100;
        // Groups go first and the user last: once setuid has dropped root, the process may no
        // longer change its groups.
        if (asNobody && ::geteuid() == 0
            && (::setgroups(0, nullptr) != 0 || ::setgid(NobodyId) != 0
                || ::setuid(NobodyId) != 0)) {
            ::_exit(101);
        }
        try {
            result = body();
        } catch (...) {
            result = 102;
        }
        ::_exit(result);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A child killed by a signal gives -1, like a failed fork or a passed deadline. Only the low 8
    // bits of the body's result arrive: 256 reads as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool LimitFileSize(std::uint64_t bytes)
{
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process.
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

std::uintmax_t HardLinkCount(const std::string& path)
{
    return std::filesystem::hard_link_count(path);
}

int OpenDescriptorCount()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    // Listing the folder holds a descriptor of its own, which is counted too, so compare two
    // counts.
    return static_cast<int>(std::distance(begin(entries), end(entries)));
}

struct TStandardInputPipe::TFeed {
    int savedInput = -1; // -1: standard input was closed
    std::thread writer;
};

TStandardInputPipe::TStandardInputPipe(const TBytes& bytes, std::size_t pieceSize)
    : feed_(std::make_unique<TFeed>())
{
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    feed_->savedInput = ::dup(STDIN_FILENO);
    if (::dup2(ends[0], STDIN_FILENO) < 0) {
        throw std::runtime_error("cannot give standard input the pipe");
    }
    ::close(ends[0]);
    feed_->writer = std::thread([bytes, pieceSize, writeEnd = ends[1]] {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t piece = std::min(pieceSize, bytes.size() - at);
            const ssize_t written = ::write(writeEnd, bytes.data() + at, piece);
            if (written < 0 && errno != EINTR) {
                break;
            }
            at += written > 0 ? static_cast<std::size_t>(written) : 0;
        }
        ::close(writeEnd);
    });
}

TStandardInputPipe::~TStandardInputPipe()
{
    // Emptying the pipe frees a writer blocked on a full one; without it join() could wait
    // forever.
    std::uint8_t rest[4096];
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, rest, sizeof rest);
        if (count == 0 || (count < 0 && errno != EINTR)) {
            break;
        }
    }
    feed_->writer.join();
    if (feed_->savedInput >= 0) {
        ::dup2(feed_->savedInput, STDIN_FILENO);
        ::close(feed_->savedInput);
    } else {
        ::close(STDIN_FILENO);
    }
}

struct TTimeBound::TWatch { };

TTimeBound::TTimeBound(unsigned seconds)
{
    ::alarm(seconds);
}

TTimeBound::~TTimeBound()
{
    ::alarm(0);
}
