/*
 * Gives the shared tests their Windows side: a text for each feature this system lacks, counts of
 * links and handles, a standard input fed from a pipe, and a limit on how long a test may run. The
 * functions that have no Windows counterpart throw std::logic_error naming the feature the test
 * should have asked about. The two classes each own a helper thread, which the constructor starts
 * and the destructor brings to its end and joins, so the object's scope decides how long the
 * thread lives.
 */
#include "tests/core/TestFiles.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

std::string MissingFeature(TPlatformFeature feature)
{
    switch (feature) {
    case TPlatformFeature::ChildProcesses:
        return "Windows has no fork(), nor setuid() to become another user";
    case TPlatformFeature::Fifos:
        return "Windows has no FIFOs; its pipes are tested instead";
    case TPlatformFeature::FileSizeLimit:
        return "Windows has no RLIMIT_FSIZE to make a file run out of room";
    case TPlatformFeature::PermissionBits:
        return "Windows has no permission bits nor umask; its read-only attribute is tested "
               "instead";
    case TPlatformFeature::SymbolicLinks:
        return "symbolic links on Windows need a privilege, and Wine makes none; the Windows "
               "cases try their own";
    case TPlatformFeature::LinuxDevices:
        return "/dev/null and /dev/full are Linux's; Windows' NUL is tested instead";
    case TPlatformFeature::NotADirectoryError:
        return "Windows reports a file in the middle of a path as a path not found; tested "
               "with the Windows cases";
    case TPlatformFeature::PosixPathLimits:
        return "Linux's name and path limits; the Windows cases write a path of more than 300 "
               "characters";
    case TPlatformFeature::WritingWhileRead:
        return "on Windows the list is shared for reading only while it is read, so nobody "
               "can make it grow";
    case TPlatformFeature::ByteFileNames:
        return "Windows names are UTF-16 text, so no name holds a byte that is not UTF-8";
    }
    // The switch has no default, so a compiler can warn about an enumerator without a text; a
    // value outside the enumeration ends up here.
    return "unknown feature";
}

int RunInChild(const std::function<int()>&, bool)
{
    throw std::logic_error("RunInChild needs TPlatformFeature::ChildProcesses");
}

bool MakeFifo(const std::string&)
{
    throw std::logic_error("MakeFifo needs TPlatformFeature::Fifos");
}

bool LimitFileSize(std::uint64_t)
{
    throw std::logic_error("LimitFileSize needs TPlatformFeature::FileSizeLimit");
}

std::uintmax_t HardLinkCount(const std::string& path)
{
    // Access 0 asks for the file's metadata alone, so a program that holds the file without
    // sharing it does not stop the count.
    const HANDLE file = ::CreateFileW(std::filesystem::path(path).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    // The result is kept before the handle is closed, so the throw below leaves no handle open.
    const bool known =
            file != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(file, &information) != 0;
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
    }
    if (!known) {
        throw std::runtime_error("cannot count the names of " + path);
    }
    return information.nNumberOfLinks;
}

int OpenDescriptorCount()
{
    DWORD count = 0;
    if (::GetProcessHandleCount(::GetCurrentProcess(), &count) == 0) {
        throw std::runtime_error("GetProcessHandleCount failed");
    }
    // Handles of every kind are counted, threads and events included, so the number is of use as a
    // difference between two calls.
    return static_cast<int>(count);
}

// The read end stays here until the destructor closes it; the write end belongs to the thread,
// whose closing it is the end of the input.
struct TStandardInputPipe::TFeed {
    HANDLE savedInput = nullptr;
    HANDLE readEnd = nullptr;
    std::thread writer;
};

TStandardInputPipe::TStandardInputPipe(const TBytes& bytes, std::size_t pieceSize)
    : feed_(std::make_unique<TFeed>())
{
    HANDLE writeEnd = nullptr;
    if (::CreatePipe(&feed_->readEnd, &writeEnd, nullptr, 0) == 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    feed_->savedInput = ::GetStdHandle(STD_INPUT_HANDLE);
    ::SetStdHandle(STD_INPUT_HANDLE, feed_->readEnd);
    // `bytes` is captured by copy, so the caller's vector may go away while the thread still
    // writes.
    feed_->writer = std::thread([bytes, pieceSize, writeEnd] {
        std::size_t at = 0;
        while (at < bytes.size()) {
            // Ten bytes in pieces of 4 go out as 4, 4 and 2. `pieceSize` must be above 0, or `at`
            // would not advance.
            const auto piece = static_cast<DWORD>(std::min(pieceSize, bytes.size() - at));
            DWORD written = 0;
            if (::WriteFile(writeEnd, bytes.data() + at, piece, &written, nullptr) == 0) {
                break;
            }
            at += written;
        }
        ::CloseHandle(writeEnd);
    });
}

TStandardInputPipe::~TStandardInputPipe()
{
    std::uint8_t rest[4096];
    DWORD count = 0;
    // Bytes the test left unread are drained first: a writer blocked on a full pipe would
    // otherwise not finish, and the join below would hang.
    while (::ReadFile(feed_->readEnd, rest, sizeof rest, &count, nullptr) != 0 && count > 0) {
    }
    feed_->writer.join();
    ::SetStdHandle(STD_INPUT_HANDLE, feed_->savedInput);
    ::CloseHandle(feed_->readEnd);
}

// Windows has no alarm(): a thread waits out the time unless told to stop first.
struct TTimeBound::TWatch {
    std::mutex mutex;
    std::condition_variable stopped;
    // Guarded by `mutex`. The wait tests it before sleeping and after each wake-up, so a stop set
    // early is not missed and a spurious wake-up ends nothing.
    bool stop = false;
    std::thread thread;
};

TTimeBound::TTimeBound(unsigned seconds)
    : watch_(std::make_unique<TWatch>())
{
    // The raw pointer stays valid because the destructor joins the thread before `watch_` is
    // freed.
    watch_->thread = std::thread([watch = watch_.get(), seconds] {
        std::unique_lock lock(watch->mutex);
        if (!watch->stopped.wait_for(lock, std::chrono::seconds(seconds),
                                     [watch] { return watch->stop; })) {
            std::fputs("time bound exceeded: the test program ends\n", stderr);
            // _Exit runs no destructors and no exit handlers, which could block on the very thread
            // that hangs.
            std::_Exit(3);
        }
    });
}

TTimeBound::~TTimeBound()
{
    {
        const std::lock_guard lock(watch_->mutex);
        watch_->stop = true;
    }
    // Notified once the lock is released, so the woken thread can take the mutex at once.
    watch_->stopped.notify_one();
    watch_->thread.join();
}
