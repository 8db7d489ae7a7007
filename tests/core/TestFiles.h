#pragma once

#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

TBytes BytesOf(const std::string& text);

void WriteFileBytes(const std::string& path, const TBytes& bytes);
TBytes ReadFileBytes(const std::string& path);

// What a test case needs that not every platform has. The helpers below that use a
// feature are only called where the platform has it.
enum class TPlatformFeature {
    ChildProcesses, // fork, and with it switching to user nobody
    Fifos,
    FileSizeLimit,  // RLIMIT_FSIZE
    PermissionBits, // modes such as 0640 and the umask
    SymbolicLinks,
    LinuxDevices,       // /dev/null, /dev/full
    NotADirectoryError, // ENOTDIR for a file in the middle of a path
    ByteFileNames,      // names are bytes, not necessarily UTF-8
    PosixPathLimits,    // names of up to 255 bytes, paths of up to 4095
    WritingWhileRead,   // another program may write the list while it is read
};

// Why this platform lacks `feature`, or an empty text when it has it.
std::string MissingFeature(TPlatformFeature feature);

// Skips the current test, saying why, where the platform lacks `feature`.
#define SKIP_WITHOUT(feature)                                                                      \
    do {                                                                                           \
        if (const std::string why = MissingFeature(feature); !why.empty()) {                       \
            GTEST_SKIP() << why;                                                                   \
        }                                                                                          \
    } while (false)

// The user id of "nobody", which holds no rights on the test's files.
inline constexpr unsigned NobodyId = 65534;

// Runs `body` in a child process and returns its result, or -1 when the child died or
// took longer than 20 seconds (it is then killed). With `asNobody`, a child started by
// root first becomes user and group nobody. Needs ChildProcesses.
int RunInChild(const std::function<int()>& body, bool asNobody = false);

// Makes a FIFO at `path`; false when that failed. Needs Fifos.
bool MakeFifo(const std::string& path);

// Limits the size of the files this process writes to `bytes`, a larger write then
// failing rather than ending the process; false when that failed. Needs FileSizeLimit.
bool LimitFileSize(std::uint64_t bytes);

// How many names the file at `path` has (libstdc++ on Windows always says one).
std::uintmax_t HardLinkCount(const std::string& path);

// How many files (descriptors, or handles on Windows) this process holds open.
int OpenDescriptorCount();

// Standard input taken, for as long as this lives, by the read end of a pipe, into which
// a thread writes `bytes` in pieces of `pieceSize` and then closes the pipe. On
// destruction what is left in the pipe is read away, so that the writer ends even when
// the reader stopped early, and standard input is given back.
class TStandardInputPipe {
public:
    TStandardInputPipe(const TBytes& bytes, std::size_t pieceSize);
    TStandardInputPipe(const TStandardInputPipe&) = delete;
    TStandardInputPipe& operator=(const TStandardInputPipe&) = delete;
    ~TStandardInputPipe();

private:
    struct TFeed;
    std::unique_ptr<TFeed> feed_;
};

// Ends the test program, failing, when it is still alive `seconds` after this was
// made and this has not been destroyed: a blocking open cannot hang it.
class TTimeBound {
public:
    explicit TTimeBound(unsigned seconds);
    TTimeBound(const TTimeBound&) = delete;
    TTimeBound& operator=(const TTimeBound&) = delete;
    ~TTimeBound();

private:
    struct TWatch;
    std::unique_ptr<TWatch> watch_;
};
