#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/posix/OldContentCopy.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/core/posix/SystemCallFaults.h"
#include "tests/core/posix/TestDescriptor.h"
#include "tests/support/TableRows.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Write faults that only Linux can cause or that only its files have: fault injection,
// size limits, a full small file system, few descriptors, mounts, append-only folders
// and FIFOs. The files of other users, rights and attributes, the reader's faults and
// the words of error codes have files of their own beside this one.

namespace {

namespace fs = std::filesystem;

enum class TOldFile {
    Plain,
    HardLinked,
    InFolderClosedToNobody,
    WriteOnlyInFolderClosedToNobody, // its old bytes cannot be read, so not copied
};

// A write that fails part-way, caused in the child that writes: the old file must be
// kept whole and nothing left behind, in the file's folder or the temporary one.
struct TFailingWrite {
    const char* name;
    TOldFile old;
    std::function<bool()> cause; // run in the child before writing; false: could not
    std::string reason;
    bool onFullSmallFileSystem = false;
};

// A 64 KiB tmpfs mounted on `folder` in a mount namespace of this process's own, so it
// goes away with the process whatever happens; unmounted when done.
class TSmallFileSystem {
public:
    explicit TSmallFileSystem(const fs::path& folder)
        : folder_(folder)
    {
        fs::create_directory(folder_);
        mounted_ = ::unshare(CLONE_NEWNS) == 0
                && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                && ::mount("octets-test", folder_.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    ~TSmallFileSystem()
    {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return mounted_; }

    // Takes all the room that is left.
    void Fill() const
    {
        const TTestDescriptor filler(
                ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        const std::string block(1024, 'f');
        while (::write(filler.fd, block.data(), block.size()) > 0) {
        }
        while (::write(filler.fd, block.data(), 1) > 0) {
        }
    }

private:
    fs::path folder_;
    bool mounted_ = false;
};

bool LimitFileSize(rlim_t bytes)
{
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

class TFailingImageWrite : public testing::TestWithParam<TFailingWrite> { };

TEST_P(TFailingImageWrite, KeepsTheOldFileAndLeavesNothingBehind)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const fs::path place = folder.Path() / "place";
    std::optional<TSmallFileSystem> small;
    if (row.onFullSmallFileSystem) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to mount a small tmpfs";
        }
        small.emplace(place);
        if (!small->Mounted()) {
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        }
    } else {
        fs::create_directory(place);
    }
    const std::string path = (place / "image.bin").string();
    const TBytes old = BytesOf(std::string(3000, 'o'));
    WriteFileBytes(path, old);
    if (row.old == TOldFile::HardLinked) {
        fs::create_hard_link(path, place / "other-name.bin");
    }
    const bool writeOnly = row.old == TOldFile::WriteOnlyInFolderClosedToNobody;
    const bool asNobody = row.old == TOldFile::InFolderClosedToNobody || writeOnly;
    if (asNobody) {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to write as another user";
        }
        fs::permissions(path, fs::perms(writeOnly ? 0222 : 0666));
        fs::permissions(place, fs::perms(0555));
    }
    if (small) {
        small->Fill();
    }
    const auto entriesBefore = EntriesOf(place);
    const fs::path temporary = folder.Path() / "tmp";
    fs::create_directory(temporary);
    fs::permissions(temporary, fs::perms(01777));
    const int result = RunInChild(
            [&] {
                ::signal(SIGXFSZ, SIG_IGN);
                ::setenv("TMPDIR", temporary.c_str(), 1);
                if (!row.cause()) {
                    return 10;
                }
                try {
                    WriteByteImage(path, BufferOf(Counting(MaxValues)), {});
                } catch (const EFileError& error) {
                    return std::string(error.what())
                                    == "Impossible d'écrire le fichier « " + path
                                            + " » : " + row.reason
                            ? 0
                            : 1;
                }
                return 2;
            },
            asNobody);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), old);
    fs::permissions(place, fs::perms(0755));
    EXPECT_EQ(EntriesOf(place), entriesBefore) << "a temporary file was left";
    EXPECT_TRUE(fs::is_empty(temporary)) << "a copy of the old content was left";
}

const TFailingWrite FailingWrites[] = {
        {"FlushFailsBeforeReplacing", TOldFile::Plain,
         [] {
             return FailSystemCalls({SYS_fsync, SYS_fdatasync}, EIO);
         },
         "erreur d'entrée-sortie sur le disque"},
        {"WriteFailsBeforeReplacing", TOldFile::Plain,
         [] {
             return FailSystemCalls({SYS_write, SYS_pwrite64}, EIO);
         },
         "erreur d'entrée-sortie sur le disque"},
        {"NamingFailsBeforeReplacing", TOldFile::Plain,
         [] {
             return FailSystemCalls({SYS_linkat, SYS_link}, EIO);
         },
         "erreur d'entrée-sortie sur le disque"},
        {"RenameFailsBeforeReplacing", TOldFile::Plain,
         [] {
             return FailSystemCalls({SYS_rename, SYS_renameat, SYS_renameat2}, EIO);
         },
         "erreur d'entrée-sortie sur le disque"},
        {"SizeLimitHalfWayInPlace", TOldFile::HardLinked, [] { return LimitFileSize(4000); },
         "fichier trop grand"},
        {"SizeLimitHalfWayInClosedFolder", TOldFile::InFolderClosedToNobody,
         [] { return LimitFileSize(4000); }, "fichier trop grand"},
        {"FlushFailsInPlace", TOldFile::HardLinked,
         [] {
             return FailSystemCalls({SYS_fsync, SYS_fdatasync}, EIO);
         },
         "erreur d'entrée-sortie sur le disque"},
        {"FullSmallFileSystemReplacing", TOldFile::Plain, [] { return true; },
         "plus de place sur le disque", true},
        {"FullSmallFileSystemInPlace", TOldFile::HardLinked, [] { return true; },
         "plus de place sur le disque", true},
        {"FullSmallFileSystemWriteOnlyFile", TOldFile::WriteOnlyInFolderClosedToNobody,
         [] { return true; }, "plus de place sur le disque", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TFailingImageWrite, testing::ValuesIn(FailingWrites), RowName);

// Where the old bytes cannot even be put back, they are not lost: the message says
// where they are, beside the file or, where its folder is closed, in the temporary folder.
struct TKeptCopy {
    const char* name;
    bool folderClosedToNobody; // so written by nobody, the copy in $TMPDIR
};

class TOldContentKept : public testing::TestWithParam<TKeptCopy> { };

TEST_P(TOldContentKept, IsNamedWhereItIs)
{
    const bool closed = GetParam().folderClosedToNobody;
    if (closed && ::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to write as another user";
    }
    TTempFolder folder;
    const auto place = folder / "place";
    fs::create_directory(place);
    const auto path = place + "/image.bin";
    const TBytes old = BytesOf(std::string(3000, 'o'));
    WriteFileBytes(path, old);
    fs::create_hard_link(path, place + "/other-name.bin");
    const auto temporary = folder / "tmp";
    fs::create_directory(temporary);
    fs::permissions(temporary, fs::perms(01777));
    if (closed) {
        fs::permissions(path, fs::perms(0666));
        fs::permissions(place, fs::perms(0555));
    }
    const std::string copyFolder = closed ? temporary : place;
    const int result = RunInChild(
            [&] {
                ::setenv("TMPDIR", temporary.c_str(), 1);
                if (!FailSystemCalls({SYS_ftruncate}, EIO)) {
                    return 10;
                }
                try {
                    WriteByteImage(path, BufferOf(Counting(MaxValues)), {});
                } catch (const EFileError& error) {
                    const std::string message = error.what();
                    std::cout << message << std::endl;
                    const std::string start = "Impossible d'écrire le fichier « " + path
                            + " » : erreur d'entrée-sortie sur le disque ; son ancien contenu est "
                              "gardé dans « ";
                    if (!message.starts_with(start + copyFolder + "/image.bin.ancien-")
                        || !message.ends_with(" »")) {
                        return 1;
                    }
                    const std::string copy =
                            message.substr(start.size(), message.size() - start.size() - 3);
                    return ReadFileBytes(copy) == old ? 0 : 3;
                }
                return 2;
            },
            closed);
    EXPECT_EQ(result, 0);
    fs::permissions(place, fs::perms(0755));
    const auto copies = EntriesOf(copyFolder);
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(),
                            [](const std::string& name) {
                                return name.starts_with("image.bin.ancien-");
                            }),
              1);
}

const TKeptCopy KeptCopies[] = {
        {"BesideTheFile", false},
        {"InTheTemporaryFolder", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TOldContentKept, testing::ValuesIn(KeptCopies), RowName);

// Leaves this process `count` descriptors to open: every number below them is taken and
// the soft limit set just above them. False when that failed.
bool LeaveFreeDescriptors(int count)
{
    int highest = -1;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    for (;;) {
        const int taken = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (taken < 0) {
            return false;
        }
        if (taken > highest) {
            ::close(taken);
            break;
        }
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return false;
    }
    limit.rlim_cur = static_cast<rlim_t>(highest + 1 + count);
    return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Any open of an in-place write may be the one that finds no descriptor left; taking
// that for "may be written but not read" would write without a copy. Shortening the file
// fails too, so that a write without a copy shows as lost bytes.
struct TDescriptorsLeft {
    const char* name;
    int count;
};

class TFewDescriptors : public testing::TestWithParam<TDescriptorsLeft> { };

TEST_P(TFewDescriptors, NeverLoseTheOldContent)
{
    TTempFolder folder;
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const auto path = HardLinkedImage(folder, old);
    enum : int { OldKept = 0, CopyNamed = 1, Written = 2, Lost = 3, WrongCopy = 4 };
    const int result = RunInChild([&] {
        if (!FailSystemCalls({SYS_ftruncate}, EIO) || !LeaveFreeDescriptors(GetParam().count)) {
            return 10;
        }
        std::string message;
        try {
            WriteByteImage(path, BufferOf({4, 5}), {});
        } catch (const EFileError& error) {
            message = error.what();
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        if (message.empty()) {
            return static_cast<int>(Written);
        }
        std::cout << message << std::endl;
        if (ReadFileBytes(path) == old) {
            return static_cast<int>(OldKept);
        }
        const std::string keptIn = "son ancien contenu est gardé dans « ";
        const auto named = message.find(keptIn);
        if (named == std::string::npos) {
            return static_cast<int>(Lost);
        }
        const std::string copy =
                message.substr(named + keptIn.size(), message.size() - named - keptIn.size() - 3);
        return ReadFileBytes(copy) == old ? static_cast<int>(CopyNamed)
                                          : static_cast<int>(WrongCopy);
    });
    EXPECT_TRUE(result == OldKept || result == CopyNamed) << "outcome " << result;
}

const TDescriptorsLeft FewDescriptors[] = {
        {"None", 0}, {"One", 1}, {"Two", 2}, {"Three", 3}, {"Four", 4}, {"Five", 5}, {"Six", 6},
};

INSTANTIATE_TEST_SUITE_P(Table, TFewDescriptors, testing::ValuesIn(FewDescriptors), RowName);

// The copy of the old content goes to the temporary folder where the file's own folder
// would keep its name; when that folder cannot be opened either, the reason is its own,
// not the one that sent the copy there.
TEST(OldContentCopy, TemporaryFolderFailureGivesItsOwnReason)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    const int result = RunInChild([&] {
        const int place = ::open(folder.Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (place < 0 || source < 0 || !LeaveFreeDescriptors(0)) {
            return 10;
        }
        THeldSignals held;
        TOldContentCopy copy;
        const int error =
                copy.Make(place, folder.Path().string(), "image.bin", source, 3, false, held);
        // Descriptors again, before anything is printed.
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::cout << "error " << error << std::endl;
        return error == EMFILE ? 0 : 1;
    });
    if (result == 10) {
        GTEST_SKIP() << "cannot take the descriptors here";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"image.bin"});
}

// Where a replacement cannot be what the old file was, the file is written in place:
// the same file, every name, right and attribute of it kept.
struct TInPlaceCase {
    const char* name;
    std::function<bool()> cause; // run in the child before writing; false: could not
    bool withAttribute = false;  // the old file carries the attribute user.note
};

class TWrittenInPlace : public testing::TestWithParam<TInPlaceCase> { };

TEST_P(TWrittenInPlace, IsTheSameFileWithTheNewBytes)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    if (row.withAttribute && ::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
    }
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int result = RunInChild([&] {
        if (!row.cause()) {
            return 10;
        }
        WriteByteImage(path, BufferOf({4, 5}), {});
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    struct stat after { };
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"image.bin"});
}

const TInPlaceCase InPlaceCases[] = {
        // What a file bind-mounted on its own gives.
        {"CannotBeRenamedOver",
         [] {
             return FailSystemCalls({SYS_rename, SYS_renameat, SYS_renameat2}, EBUSY);
         }},
        {"AttributesCannotBeCopied", [] { return FailSystemCalls({SYS_flistxattr}, EIO); }, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TWrittenInPlace, testing::ValuesIn(InPlaceCases), RowName);

// A file mounted writable on its own inside a read-only mount, as /etc/hosts in a
// read-only container: what any program may write there is written, in place.
TEST(WritingImageSafely, WritableFileInReadOnlyMountIsWrittenInPlace)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount";
    }
    TTempFolder folder;
    const auto real = folder / "real";
    const auto view = folder / "view";
    const auto own = folder / "own.bin";
    const auto temporary = folder / "tmp";
    for (const auto& made : {real, view, temporary}) {
        fs::create_directory(made);
    }
    WriteFileBytes(real + "/image.bin", BytesOf("old"));
    WriteFileBytes(own, BytesOf("old"));
    const std::string path = view + "/image.bin";
    const int result = RunInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0
            || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(real.c_str(), view.c_str(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, view.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
                    != 0
            || ::mount(own.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            return 10;
        }
        ::setenv("TMPDIR", temporary.c_str(), 1);
        return WriteOrSay(path);
    });
    if (result == 10) {
        GTEST_SKIP() << "cannot mount here";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(own), (TBytes{4, 5}));
    EXPECT_EQ(ReadFileBytes(real + "/image.bin"), BytesOf("old"));
    EXPECT_TRUE(fs::is_empty(temporary)) << "a copy of the old content was left";
    EXPECT_EQ(EntriesOf(real), std::vector<std::string>{"image.bin"});
}

// Sets or clears the append-only flag (chattr +a) of `folder`; false where that failed.
bool SetAppendOnly(const std::string& folder, bool appendOnly)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = appendOnly ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return done;
}

// An append-only folder never lets a name go: the image is written without making a
// name that would stay there.
struct TAppendOnlyCase {
    const char* name;
    bool hardLinked;
    // Written by nobody, whose file it is, in a folder that nobody may write into and
    // look names up in but not read: the folder's flags are then not to be read as
    // they would be from an open folder.
    bool unreadableByNobody = false;
};

class TAppendOnlyFolder : public testing::TestWithParam<TAppendOnlyCase> { };

TEST_P(TAppendOnlyFolder, IsWrittenWithNothingLeft)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make a folder append-only";
    }
    TTempFolder folder;
    const auto place = folder / "place";
    fs::create_directory(place);
    const std::string path = place + "/image.bin";
    WriteFileBytes(path, BytesOf("old"));
    if (GetParam().hardLinked) {
        fs::create_hard_link(path, place + "/other-name.bin");
    }
    const auto temporary = folder / "tmp";
    fs::create_directory(temporary);
    const bool asNobody = GetParam().unreadableByNobody;
    if (asNobody) {
        ASSERT_EQ(::chown(path.c_str(), NobodyId, NobodyId), 0);
        fs::permissions(place, fs::perms(0733));
        fs::permissions(temporary, fs::perms(01777));
    }
    const auto entriesBefore = EntriesOf(place);
    if (!SetAppendOnly(place, true)) {
        GTEST_SKIP() << "no append-only folders here: " << std::strerror(errno);
    }
    // Cleared before the test folder goes, which could not be emptied otherwise.
    struct TCleared {
        std::string folder;
        ~TCleared() { SetAppendOnly(folder, false); }
    } cleared{place};
    const int result = RunInChild(
            [&] {
                ::setenv("TMPDIR", temporary.c_str(), 1);
                return WriteOrSay(path);
            },
            asNobody);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    EXPECT_EQ(EntriesOf(place), entriesBefore) << "a name was left in the folder";
    EXPECT_TRUE(fs::is_empty(temporary)) << "a copy of the old content was left";
}

const TAppendOnlyCase AppendOnlyCases[] = {
        {"PlainFile", false},
        {"HardLinkedFile", true},
        {"OwnFileInFolderNobodyMayNotRead", false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TAppendOnlyFolder, testing::ValuesIn(AppendOnlyCases), RowName);

// A fault that leaves the image written, or a feature missing that the writer can do
// without: the image is written, nothing is left, and what could not be cleaned up is
// named.
enum class TTarget { NewFile, Plain, HardLinked };

struct TToleratedFault {
    const char* name;
    TTarget target;
    std::function<bool()> cause; // run in the child before writing; false: could not
    bool copyLeft = false;       // the copy of the old content stays, and is named
};

class TFaultAroundWriting : public testing::TestWithParam<TToleratedFault> { };

TEST_P(TFaultAroundWriting, LeavesTheImageWrittenAndSaysWhatIsLeft)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = folder / "image.bin";
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const TBytes image = Counting(MaxValues); // more than the old bytes: room is reserved
    std::vector<std::string> expected{"image.bin"};
    if (row.target != TTarget::NewFile) {
        WriteFileBytes(path, old);
    }
    if (row.target == TTarget::HardLinked) {
        fs::create_hard_link(path, folder / "other-name.bin");
        expected.push_back("other-name.bin");
    }
    const int result = RunInChild([&] {
        if (!row.cause()) {
            return 10;
        }
        try {
            WriteByteImage(path, BufferOf(image), {});
        } catch (const EFileError& error) {
            const std::string message = error.what();
            std::cout << message << std::endl;
            const std::string start = "Le fichier « " + path
                    + " » est écrit, mais la copie de son ancien contenu reste dans « ";
            if (!row.copyLeft || !message.starts_with(start) || !message.ends_with(" »")
                || !message.starts_with(start + path + ".ancien-")) {
                return 1;
            }
            const std::string copy =
                    message.substr(start.size(), message.size() - start.size() - 3);
            return ReadFileBytes(copy) == old ? 0 : 3;
        }
        return row.copyLeft ? 2 : 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), image);
    auto entries = EntriesOf(folder.Path());
    if (row.copyLeft) {
        std::erase_if(entries, [](const std::string& name) {
            return name.starts_with("image.bin.ancien-");
        });
    }
    EXPECT_EQ(entries, expected);
}

const TToleratedFault FaultsAroundWriting[] = {
        // Once the flushed file has its name, close() cannot undo anything.
        {"CloseFailsAfterReplacing", TTarget::Plain,
         [] { return FailSystemCalls({SYS_close}, EIO); }},
        {"CloseFailsAfterCreating", TTarget::NewFile,
         [] { return FailSystemCalls({SYS_close}, EIO); }},
        {"CloseFailsAfterWritingInPlace", TTarget::HardLinked,
         [] { return FailSystemCalls({SYS_close}, EIO); }},
        {"CopyCannotBeRemoved", TTarget::HardLinked,
         [] {
             return FailSystemCalls({SYS_unlinkat, SYS_unlink}, EIO);
         },
         true},
        // File systems that lack a feature the writer uses where it can.
        {"NoRoomReservationInPlace", TTarget::HardLinked,
         [] { return FailSystemCalls({SYS_fallocate}, EOPNOTSUPP); }},
        {"NoUnnamedFilesReplacing", TTarget::Plain, [] { return FailUnnamedFiles(EOPNOTSUPP); }},
        {"NoUnnamedFilesCreating", TTarget::NewFile, [] { return FailUnnamedFiles(EOPNOTSUPP); }},
        {"NoUnnamedFilesInPlace", TTarget::HardLinked, [] { return FailUnnamedFiles(EOPNOTSUPP); }},
};

INSTANTIATE_TEST_SUITE_P(Table, TFaultAroundWriting, testing::ValuesIn(FaultsAroundWriting),
                         RowName);

// The name drawn for the copy of the old content may be taken already, by chance or by
// someone who guessed it: another name is drawn, as many times as a temporary file's.
struct TTakenCopyName {
    const char* name;
    bool unnamedFiles;  // else the copy has a hidden name until it takes its own
    int takenNames;     // how many drawn names are found taken
    std::string reason; // empty when the image is written
};

class TTakenCopyNames : public testing::TestWithParam<TTakenCopyName> { };

TEST_P(TTakenCopyNames, AreDrawnAgain)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const auto path = HardLinkedImage(folder, old);
    const int result = RunInChild([&] {
        if ((!row.unnamedFiles && !FailUnnamedFiles(EOPNOTSUPP))
            || !FailFirstCalls({SYS_link, SYS_linkat, SYS_rename, SYS_renameat, SYS_renameat2},
                               EEXIST, row.takenNames)) {
            return 10;
        }
        const std::string said = WhyNotWritten(path);
        if (said.empty()) {
            return row.reason.empty() ? 0 : 2;
        }
        return said == "Impossible d'écrire le fichier « " + path + " » : " + row.reason ? 0 : 1;
    });
    if (result == 10) {
        GTEST_SKIP() << "no seccomp filter here";
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), row.reason.empty() ? (TBytes{4, 5}) : old);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"image.bin", "other-name.bin"}));
}

const TTakenCopyName TakenCopyNames[] = {
        {"UnnamedCopyOneNameTaken", true, 1, ""},
        {"UnnamedCopyFiftyNamesTaken", true, 50, ""},
        {"NamedCopyThreeNamesTaken", false, 3, ""},
        {"EveryNameTaken", true, 1000, "un fichier de ce nom existe déjà"},
};

INSTANTIATE_TEST_SUITE_P(Table, TTakenCopyNames, testing::ValuesIn(TakenCopyNames), RowName);

// A signal that ends the program while a file is written in place must not leave the
// copy of its old content: termination waits until the copy is gone again, and only a
// signal that cannot wait (SIGKILL) can leave it. The signals come at random moments of
// the write; the seed is printed on failure.
TEST(WritingImageSafely, TerminationLeavesNoCopyOfTheOldContent)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    const auto temporary = folder / "tmp";
    fs::create_directory(temporary);
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const TBytes image = Counting(MaxValues);
    WriteFileBytes(path, old);
    fs::create_hard_link(path, folder / "other-name.bin");
    const auto expected = folder.Entries();
    // Writes the image in a child; returns its id.
    const auto startWriting = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGTERM, SIG_DFL);
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGHUP, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::setenv("TMPDIR", temporary.c_str(), 1);
            try {
                WriteByteImage(path, BufferOf(image), {});
            } catch (const EFileError&) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        return child;
    };
    // How long one write takes here, so that the signals fall before, in and after it.
    const auto start = std::chrono::steady_clock::now();
    const pid_t timed = startWriting();
    ASSERT_GT(timed, 0);
    int status = 0;
    ::waitpid(timed, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto writeTime = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - start);
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, writeTime.count());
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    int killed = 0;
    int run = 0;
    for (; run < 50; ++run) {
        WriteFileBytes(path, old);
        const pid_t child = startWriting();
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, signals[run % 3]);
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killed += WIFSIGNALED(status) ? 1 : 0;
        const TBytes now = ReadFileBytes(path);
        EXPECT_TRUE(now == old || now == image)
                << "run " << run << " (seed " << seed << "): the image is neither old nor new";
        EXPECT_EQ(folder.Entries(), expected) << "run " << run << " (seed " << seed << ")";
        EXPECT_TRUE(fs::is_empty(temporary)) << "run " << run << " (seed " << seed << ")";
        if (HasFailure()) {
            break;
        }
    }
    std::cout << killed << " of " << run << " writes ended by the signal (" << writeTime.count()
              << " µs a write)" << std::endl;
}

// Starts `body` in a child process, which ends with its result; returns the child's id.
pid_t StartInChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 100;
        try {
            result = body();
        } catch (...) {
            result = 102;
        }
        ::_exit(result);
    }
    return child;
}

// The exit status of `child`, or -1 when it did not exit.
int ExitStatusOf(pid_t child)
{
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lets a writer held by the seams go when the test ends, however it ends, so that it
// never outlives the test.
struct TLetGo {
    fs::path go;
    ~TLetGo() { ::close(::open(go.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)); }
};

// Waits for the writer in `child` to be held at `held`: false when it ended first, as
// it does where no seccomp filter can be set.
bool HeldInTime(pid_t child, const fs::path& held)
{
    while (!fs::exists(held)) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A signal that comes while a file is written in place, at a moment a seam holds the
// writer: held back until the copy of the old content is gone, then it ends the
// writer. Where the file system has no unnamed files, the copy has a hidden name from
// its start, and the signal is held from then on.
struct TSignalMidWrite {
    const char* name;
    bool unnamedFiles;
    bool writeFails; // else the writer is held while it copies the old content
};

class TSignalMidWriteInPlace : public testing::TestWithParam<TSignalMidWrite> { };

TEST_P(TSignalMidWriteInPlace, EndsTheWriterOnceTheCopyIsGone)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const auto path = HardLinkedImage(folder, old);
    const auto temporary = folder / "tmp";
    fs::create_directory(temporary);
    const auto held = folder / "held";
    const auto go = folder / "go";
    const pid_t child = StartInChild([&] {
        ::signal(SIGTERM, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::setenv("TMPDIR", temporary.c_str(), 1);
        if ((!row.unnamedFiles && !FailUnnamedFiles(EOPNOTSUPP))
            || !(row.writeFails ? HoldFirstWriteThenFail(path, held, go, EFBIG)
                                : HoldFirstRead(path, held, go))) {
            return 10;
        }
        return WriteOrSay(path, {4, 5});
    });
    ASSERT_GT(child, 0);
    const TLetGo letGo{go};
    if (!HeldInTime(child, held)) {
        GTEST_SKIP() << "no seccomp filter here";
    }
    ::kill(child, SIGTERM);
    ::close(::open(go.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
            << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(ReadFileBytes(path), (row.writeFails ? old : TBytes{4, 5}));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"go", "held", "image.bin", "other-name.bin", "tmp"}));
    EXPECT_TRUE(fs::is_empty(temporary));
}

const TSignalMidWrite SignalsMidWrite[] = {
        {"WhileCopyingWithoutUnnamedFiles", false, false},
        {"WhileFailing", true, true},
        {"WhileFailingWithoutUnnamedFiles", false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TSignalMidWriteInPlace, testing::ValuesIn(SignalsMidWrite),
                         RowName);

// After a write in place, written or failed, the signals that were held are let go
// again: a window would otherwise ignore them for the rest of its life.
struct TWriteInPlaceEnd {
    const char* name;
    bool unnamedFiles;
    bool writeFails;
};

class TSignalsAfterWritingInPlace : public testing::TestWithParam<TWriteInPlaceEnd> { };

TEST_P(TSignalsAfterWritingInPlace, AreLetGo)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = HardLinkedImage(folder, BytesOf(std::string(3000, 'o')));
    const auto held = folder / "held";
    const auto go = folder / "go";
    WriteFileBytes(go, {}); // a failing write fails at once
    const int result = RunInChild([&] {
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        if ((!row.unnamedFiles && !FailUnnamedFiles(EOPNOTSUPP))
            || (row.writeFails && !HoldFirstWriteThenFail(path, held, go, EFBIG))) {
            return 10;
        }
        if (WriteOrSay(path, {4, 5}) != (row.writeFails ? 1 : 0)) {
            return 2;
        }
        sigset_t after;
        ::sigprocmask(SIG_SETMASK, nullptr, &after);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            if (sigismember(&after, signal)) {
                std::cout << "signal " << signal << " still held" << std::endl;
                return 1;
            }
        }
        return 0;
    });
    if (result == 10) {
        GTEST_SKIP() << "no seccomp filter here";
    }
    EXPECT_EQ(result, 0);
}

const TWriteInPlaceEnd WriteInPlaceEnds[] = {
        {"Written", true, false},
        {"WrittenWithoutUnnamedFiles", false, false},
        {"Failed", true, true},
        {"FailedWithoutUnnamedFiles", false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, TSignalsAfterWritingInPlace, testing::ValuesIn(WriteInPlaceEnds),
                         RowName);

// Two programs writing one hard-linked file in place take turns: a first writer that
// fails after copying the old content puts back what it copied, which must not undo a
// second writer that succeeded meanwhile.
TEST(WritingImageSafely, FailingWriterDoesNotUndoAnotherOnesSuccess)
{
    TTempFolder folder;
    const auto path = HardLinkedImage(folder, BytesOf(std::string(3000, 'o')));
    const auto held = folder / "first-held";
    const auto go = folder / "go";
    const pid_t first = StartInChild([&] {
        if (!HoldFirstWriteThenFail(path, held, go, EFBIG)) {
            return 10;
        }
        return WriteOrSay(path, {4, 5});
    });
    ASSERT_GT(first, 0);
    const TLetGo letGo{go};
    if (!HeldInTime(first, held)) {
        GTEST_SKIP() << "no seccomp filter here";
    }
    // The first writer has its copy and is about to write: the second one starts now.
    const pid_t second = StartInChild([&] { return WriteOrSay(path, {42, 42, 42}); });
    ASSERT_GT(second, 0);
    // A second writer that does not wait for its turn ends meanwhile; one that waits is
    // given two seconds to show it does, then the first one fails.
    for (int tick = 0; tick < 200; ++tick) {
        siginfo_t ended{};
        if (::waitid(P_PID, static_cast<id_t>(second), &ended, WEXITED | WNOHANG | WNOWAIT) == 0
            && ended.si_pid == second) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(::open(go.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(ExitStatusOf(first), 1) << "the first writer was to fail";
    EXPECT_EQ(ExitStatusOf(second), 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{42, 42, 42}));
    EXPECT_EQ(folder.Entries(),
              (std::vector<std::string>{"first-held", "go", "image.bin", "other-name.bin"}));
}

// A writer that waited for its turn copies the file as the writer before left it, not
// as it was when first looked at.
TEST(WritingImageSafely, WriterCopiesTheFileAsItsTurnFindsIt)
{
    TTempFolder folder;
    const auto path = HardLinkedImage(folder, BytesOf(std::string(3000, 'o')));
    // Another writer in the middle of its turn.
    TTestDescriptor other(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(other.fd, F_OFD_SETLK, &whole) != 0) {
        GTEST_SKIP() << "no file locks here: " << std::strerror(errno);
    }
    const pid_t writer = StartInChild([&] {
        ::close(other.fd); // the other writer's, which would keep its lock alive
        return WriteOrSay(path, {42, 42, 42});
    });
    ASSERT_GT(writer, 0);
    // Once the writer has the file open, and so has looked at it or is about to, the
    // other one leaves it shorter.
    const auto hasItOpen = [&] {
        std::error_code ignored;
        for (const auto& entry :
             fs::directory_iterator("/proc/" + std::to_string(writer) + "/fd", ignored)) {
            if (fs::read_symlink(entry.path(), ignored) == path) {
                return true;
            }
        }
        return false;
    };
    while (!hasItOpen()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::ftruncate(other.fd, 10), 0);
    ::close(std::exchange(other.fd, -1));
    EXPECT_EQ(ExitStatusOf(writer), 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{42, 42, 42}));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"image.bin", "other-name.bin"}));
}

// A writer whose turn does not come says so rather than waiting for ever.
TEST(WritingImageSafely, WriterWhoseTurnDoesNotComeSaysSo)
{
    TTempFolder folder;
    const TBytes old = BytesOf(std::string(3000, 'o'));
    const auto path = HardLinkedImage(folder, old);
    // What another writer in the middle of its turn holds.
    const TTestDescriptor other(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    struct flock whole { };
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(other.fd, F_OFD_SETLK, &whole) != 0) {
        GTEST_SKIP() << "no file locks here: " << std::strerror(errno);
    }
    const int result = RunInChild([&] {
        const std::string said = WhyNotWritten(path);
        if (said.empty()) {
            return 2;
        }
        return said
                        == "Impossible d'écrire le fichier « " + path
                                + " » : le fichier est utilisé par un autre programme"
                ? 0
                : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"image.bin", "other-name.bin"}));
}

// A FIFO whose reader misbehaves ends the write with a message, never a hang or the death
// of the program; a slow one that keeps reading gets every byte.
enum class TReading {
    Never,       // holds the FIFO open and never reads
    ClosesEarly, // closes it as soon as there is something to read
    Slowly,      // 100 bytes every 0.2 s: a full pipe frees room only when a page is read
};

struct TStreamReader {
    const char* name;
    TReading reading;
    std::string reason; // empty when the image is written
};

class TFifoReader : public testing::TestWithParam<TStreamReader> { };

TEST_P(TFifoReader, GetsEveryByteOrAMessage)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = folder / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const TBytes image = Counting(MaxValues);
    const int result = RunInChild([&] {
        ::signal(SIGPIPE, SIG_IGN);
        // The reader's end, with the smallest pipe, so the image cannot fit into it.
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0 || ::fcntl(reader, F_SETPIPE_SZ, 4096) < 0) {
            return 10;
        }
        TBytes got;
        std::thread readerThread;
        if (row.reading == TReading::ClosesEarly) {
            readerThread = std::thread([reader] {
                pollfd waiting{reader, POLLIN, 0};
                ::poll(&waiting, 1, 10000);
                ::close(reader);
            });
        } else if (row.reading == TReading::Slowly) {
            readerThread = std::thread([reader, &got, &image] {
                while (got.size() < image.size()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    std::uint8_t piece[100];
                    const ssize_t taken = ::read(reader, piece, sizeof piece);
                    if (taken > 0) {
                        got.insert(got.end(), piece, piece + taken);
                    } else if (taken == 0 || errno != EAGAIN) {
                        return;
                    }
                }
            });
        }
        std::string message;
        try {
            WriteByteImage(path, BufferOf(image), {});
        } catch (const EFileError& error) {
            message = error.what();
            std::cout << message << std::endl;
        }
        // The slow reader ends at the end of the FIFO too, the writer having closed it.
        if (readerThread.joinable()) {
            readerThread.join();
        }
        if (row.reason.empty()) {
            return message.empty() && got == image ? 0 : 1;
        }
        return message == "Impossible d'écrire le fichier « " + path + " » : " + row.reason ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

const TStreamReader StreamReaders[] = {
        {"ReaderNeverReads", TReading::Never, "le lecteur ne lit pas"},
        {"ReaderClosesEarly", TReading::ClosesEarly, "le lecteur a cessé de lire"},
        {"SlowReader", TReading::Slowly, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TFifoReader, testing::ValuesIn(StreamReaders), RowName);

} // namespace
