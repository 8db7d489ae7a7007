#include "ByteImage.h"
#include "ConvertErrors.h"
#include "ImageTestFiles.h"
#include "TableRows.h"
#include "TestFiles.h"
#include "ValueList.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

// Linux error codes that a user can meet, each with its reason in words.

namespace {

namespace fs = std::filesystem;

// Faults whose system error codes have words of their own, not "erreur système N".
struct TWordedFault {
    const char* name;
    // Run in the child that reads or writes; returns the path. What it opens stays open
    // until the child ends.
    std::function<std::string(const TTempFolder&)> prepare;
    bool asList; // else written as the image
    std::string reason;
};

class TFaultInWords : public testing::TestWithParam<TWordedFault> { };

TEST_P(TFaultInWords, HasItsReasonInWords)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const int result = RunInChild([&] {
        ::signal(SIGIO, SIG_IGN); // what breaking a lease sends its holder
        const std::string path = row.prepare(folder);
        if (path.empty()) {
            return 10;
        }
        try {
            if (row.asList) {
                TValueBuffer buffer;
                ReadValueList(path, buffer, {});
            } else {
                WriteByteImage(path, BufferOf({4, 5}), {});
            }
        } catch (const EFileError& error) {
            const std::string start = row.asList ? "Impossible d'ouvrir la liste de valeurs « "
                                                 : "Impossible d'écrire le fichier « ";
            std::cout << error.what() << std::endl; // flushed: the child ends with _exit
            return std::string(error.what()) == start + path + " » : " + row.reason ? 0 : 1;
        }
        return 2;
    });
    if (result == 10) {
        GTEST_SKIP() << "the fault cannot be made here";
    }
    EXPECT_EQ(result, 0);
}

// Makes a file that this process holds a lease on, of the given kind; returns its path,
// or an empty text when no lease could be taken.
std::string LeasedFile(const TTempFolder& folder, int kind)
{
    const std::string path = folder / "leased.txt";
    WriteFileBytes(path, BytesOf("1 2\n"));
    const int fd = ::open(path.c_str(), (kind == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    return fd >= 0 && ::fcntl(fd, F_SETLEASE, kind) == 0 ? path : std::string();
}

std::string BoundSocket(const TTempFolder& folder)
{
    const std::string path = folder / "socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            ? path
            : std::string();
}

const TWordedFault WordedFaults[] = {
        {"ListLeasedByAnotherProgram", [](const TTempFolder& f) { return LeasedFile(f, F_WRLCK); },
         true, "le fichier est utilisé par un autre programme"},
        {"ImageLeasedByAnotherProgram", [](const TTempFolder& f) { return LeasedFile(f, F_RDLCK); },
         false, "le fichier est utilisé par un autre programme"},
        {"SocketAsList", BoundSocket, true, "ce n'est pas un fichier ordinaire"},
        {"SocketAsImage", BoundSocket, false, "ce n'est pas un fichier ordinaire"},
        {"ProcessNameAsImage", [](const TTempFolder&) { return std::string("/proc/self/comm"); },
         false, "ce n'est pas un fichier ordinaire"},
};

INSTANTIATE_TEST_SUITE_P(Table, TFaultInWords, testing::ValuesIn(WordedFaults), RowName);

} // namespace
