#include "core/ByteImage.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

// The names of the program's own descriptors (/dev/fd/N, /proc/self/fd/N, /dev/stderr)
// as the image: the descriptor itself is written, where it stands, as "-" writes
// standard output, never a new file named after what the descriptor's link says.

namespace {

const TBytes Image = {4, 5};

// A descriptor of a kind, made in the child that writes, and what it must hold after.
struct TDescriptorKind {
    const char* name;
    // Opens the descriptor, not close-on-exec; -1 for a number that is not open.
    std::function<int(const TTempFolder&)> open;
    std::string reason; // empty where the image is written
    // After the write, what the descriptor's file or pipe holds, read through `fd`.
    TBytes holds = {};
    bool closeOnExec = false; // opened by the program itself, as it were
};

// How the descriptor is named.
struct TNameForm {
    const char* name;
    std::string prefix; // the number follows; empty: the descriptor is put on 2, /dev/stderr
    bool ownProcessNumber = false; // /proc/<this process>/fd/
};

// out.bin in `folder`, holding `holding`, opened with `flags`.
int OpenOut(const TTempFolder& folder, const std::string& holding, int flags)
{
    const auto path = folder / "out.bin";
    WriteFileBytes(path, BytesOf(holding));
    return ::open(path.c_str(), flags);
}

const TDescriptorKind Kinds[] = {
        {"TruncatedFile", [](const TTempFolder& f) { return OpenOut(f, "old", O_RDWR | O_TRUNC); },
         "", Image},
        {"FileOpenedToAppend",
         [](const TTempFolder& f) { return OpenOut(f, "old", O_RDWR | O_APPEND); }, "",
         BytesOf("old\x04\x05")},
        {"FileAtItsOwnOffset",
         [](const TTempFolder& f) {
             const int fd = OpenOut(f, "abcdefg", O_RDWR);
             return ::lseek(fd, 2, SEEK_SET) == 2 ? fd : -1;
         },
         "",
         BytesOf("ab\x04\x05"
                 "efg")},
        {"DeletedFile",
         [](const TTempFolder& f) {
             const int fd = OpenOut(f, "", O_RDWR);
             return ::unlink((f / "out.bin").c_str()) == 0 ? fd : -1;
         },
         "", Image},
        {"Pipe",
         [](const TTempFolder&) {
             int ends[2] = {-1, -1};
             if (::pipe(ends) != 0) {
                 return -1;
             }
             // Read back through the same number: the write end's room is all it needs.
             const int both = ::open(("/proc/self/fd/" + std::to_string(ends[0])).c_str(), O_RDWR);
             ::close(ends[0]);
             ::close(ends[1]);
             return both;
         },
         "", Image},
        {"Terminal",
         [](const TTempFolder&) {
             int leader = -1;
             int follower = -1;
             return ::openpty(&leader, &follower, nullptr, nullptr, nullptr) == 0 ? follower : -1;
         },
         "c'est un terminal, redirigez-le vers un fichier ou un programme"},
        {"OpenForReadingOnly", [](const TTempFolder& f) { return OpenOut(f, "old", O_RDONLY); },
         "le fichier n'est pas ouvert pour cette opération", BytesOf("old")},
        {"OpenedByTheProgram", [](const TTempFolder& f) { return OpenOut(f, "old", O_RDWR); },
         "le fichier n'existe pas", BytesOf("old"), true},
        {"NotOpen", [](const TTempFolder&) { return -1; }, "le fichier n'existe pas"},
};

const TNameForm NameForms[] = {
        {"DevFd", "/dev/fd/"},
        {"ProcSelfFd", "/proc/self/fd/"},
        {"ProcPidFd", "", true},
        {"DevStderr", ""},
};

// What the descriptor `fd` holds from its start: the file's bytes, or what waits in the
// pipe.
TBytes HeldBy(int fd)
{
    // An empty pipe or terminal gives nothing rather than waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    TBytes held(64);
    const ssize_t got = ::lseek(fd, 0, SEEK_CUR) >= 0 ? ::pread(fd, held.data(), held.size(), 0)
                                                      : ::read(fd, held.data(), held.size());
    held.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return held;
}

class TDescriptorName : public testing::TestWithParam<std::tuple<TDescriptorKind, TNameForm>> { };

TEST_P(TDescriptorName, IsWrittenThroughTheDescriptor)
{
    const auto& [kind, form] = GetParam();
    TTempFolder folder;
    const int result = RunInChild([&] {
        int fd = kind.open(folder);
        if (fd < 0) {
            fd = 1000; // not open
        } else {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        }
        std::string name;
        if (form.prefix.empty() && !form.ownProcessNumber) {
            // Standard error is the test's output: what the child says goes to out.
            if (fd == 1000) {
                ::close(STDERR_FILENO);
            } else if (::dup2(fd, STDERR_FILENO) < 0) {
                return 10;
            } else {
                ::close(fd);
            }
            fd = STDERR_FILENO;
            name = "/dev/stderr";
        } else {
            name = (form.ownProcessNumber ? "/proc/" + std::to_string(::getpid()) + "/fd/"
                                          : form.prefix)
                    + std::to_string(fd);
        }
        if (kind.closeOnExec) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        const std::string message = WhyNotWritten(name, Image);
        const std::string expected = kind.reason.empty()
                ? ""
                : "Impossible d'écrire le fichier « " + name + " » : " + kind.reason;
        if (message != expected) {
            std::cout << "expected « " << expected << " »" << std::endl;
            return 1;
        }
        if (fd != 1000 && HeldBy(fd) != kind.holds) {
            std::cout << "the descriptor does not hold what it should" << std::endl;
            return 2;
        }
        return 0;
    });
    if (result == 10) {
        GTEST_SKIP() << "the descriptor cannot be made here";
    }
    EXPECT_EQ(result, 0);
    // Never a new file named after the link's text, such as "out.bin (deleted)".
    const auto entries = folder.Entries();
    EXPECT_TRUE(entries.empty() || entries == std::vector<std::string>{"out.bin"})
            << entries.size() << " entries, the first " << entries.front();
}

INSTANTIATE_TEST_SUITE_P(Table, TDescriptorName,
                         testing::Combine(testing::ValuesIn(Kinds), testing::ValuesIn(NameForms)),
                         CrossedRowName);

} // namespace
