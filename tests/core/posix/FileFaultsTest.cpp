#include "ByteImage.h"
#include "ConvertErrors.h"
#include "ImageTestFiles.h"
#include "RowName.h"
#include "SystemCallFaults.h"
#include "TestFiles.h"
#include "ValueList.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// File faults that only Linux can cause or that only its files have: other users,
// shared sticky folders, fault injection, size limits, a full small file system, ACLs,
// extended attributes and FIFOs.

namespace {

namespace fs = std::filesystem;

// Closes a descriptor the test opened, on every path.
struct TFileDescriptorOwner {
    explicit TFileDescriptorOwner(int descriptor)
        : fd(descriptor)
    {
    }
    TFileDescriptorOwner(const TFileDescriptorOwner&) = delete;
    TFileDescriptorOwner& operator=(const TFileDescriptorOwner&) = delete;
    ~TFileDescriptorOwner()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd;
};

// The reader must never take a failing read for the end of the list: the values read
// so far would make a shorter image that looks complete.
TEST(ReadingFaults, ReadErrorPartWayIsReported)
{
    TTempFolder folder;
    const auto path = folder / "values.txt";
    std::string list;
    for (int i = 0; i < 1000; ++i) {
        list += "7" + std::string(100, '\t'); // far more than one read takes
    }
    WriteFileBytes(path, BytesOf(list));
    const int result = RunInChild([&] {
        if (!FailReadsAfterTheFirst(path, EIO)) {
            return 10;
        }
        TValueBuffer buffer;
        try {
            ReadValueList(path, buffer, {});
        } catch (const EFileError& error) {
            const bool named = std::string(error.what())
                    == "Impossible de lire la liste de valeurs « " + path
                            + " » : erreur d'entrée-sortie sur le disque";
            return named && buffer.count > 0 && buffer.count < 1000 ? 0 : 1;
        }
        return 2; // taken as the end of the list
    });
    EXPECT_EQ(result, 0);
}

// The files of /proc say their size is 0 whatever they hold: they are read to their
// end, so that a list that is none is refused by its first word, not taken for empty.
struct TSizelessFile {
    const char* name;
    std::string path;
    std::string firstWord; // what the conversion error shows; empty: the file is one number
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TSizelessFile& row, std::ostream* out)
{
    *out << row.name;
}

class TSizelessList : public testing::TestWithParam<TSizelessFile> { };

TEST_P(TSizelessList, IsReadToItsEnd)
{
    const auto& row = GetParam();
    struct stat status { };
    if (::stat(row.path.c_str(), &status) != 0 || status.st_size != 0) {
        GTEST_SKIP() << row.path << " is missing or says its size";
    }
    TValueBuffer buffer;
    try {
        ReadValueList(row.path, buffer, {});
        EXPECT_TRUE(row.firstWord.empty()) << "read as " << buffer.count << " values";
    } catch (const EConvertError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "'" + row.firstWord + "' n'est pas une valeur entière correcte");
    }
    if (row.firstWord.empty()) {
        const TBytes text = ReadFileBytes(row.path);
        const long number = std::stol(std::string(text.begin(), text.end()));
        ASSERT_EQ(buffer.count, 1);
        EXPECT_EQ(buffer.values[0], static_cast<std::uint8_t>(number));
    }
}

const TSizelessFile SizelessFiles[] = {
        {"ProcessStatus", "/proc/self/status", "Name:"},
        {"ProcessorInfo", "/proc/cpuinfo", "processor"},
        {"OneNumber", "/proc/sys/kernel/ngroups_max", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TSizelessList, testing::ValuesIn(SizelessFiles), RowName);

// Faults whose system error codes have words of their own, not "erreur système N".
struct TWordedFault {
    const char* name;
    // Run in the child that reads or writes; returns the path. What it opens stays open
    // until the child ends.
    std::function<std::string(const TTempFolder&)> prepare;
    bool asList; // else written as the image
    std::string reason;
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TWordedFault& row, std::ostream* out)
{
    *out << row.name;
}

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
        {"ProcessNameAsImage", [](const TTempFolder&) { return std::string("/proc/self/comm"); },
         false, "ce n'est pas un fichier ordinaire"},
};

INSTANTIATE_TEST_SUITE_P(Table, TFaultInWords, testing::ValuesIn(WordedFaults), RowName);

// A file the writer may not write, or must not: refused, with everything left as it
// was. (A write-protected file of another user: WritingImageSafely.)
struct TRefusedFile {
    const char* name;
    // Returns the path to write; `kept` is a file whose content must stay "old", if any.
    std::function<std::string(const TTempFolder&, std::string& kept)> prepare;
    bool asNobody;
};

// Test output names the row rather than dumping its bytes.
void PrintTo(const TRefusedFile& row, std::ostream* out)
{
    *out << row.name;
}

class TRefusedImage : public testing::TestWithParam<TRefusedFile> { };

TEST_P(TRefusedImage, IsAccessDeniedAndKeepsTheOldFile)
{
    const auto& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make files of another user";
    }
    TTempFolder folder;
    std::string kept;
    const std::string path = row.prepare(folder, kept);
    const auto entriesBefore = EntriesOf(fs::path(path).parent_path());
    // A FIFO gets a reader, so that only the refusal can stop the write.
    const TFileDescriptorOwner reader(
            fs::is_fifo(path) ? ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1);
    EXPECT_EQ(WriteDeniedInChild(path, row.asNobody), 0);
    if (!kept.empty()) {
        EXPECT_EQ(ReadFileBytes(kept), BytesOf("old"));
    }
    if (reader.fd >= 0) {
        char byte = 0;
        EXPECT_LE(::read(reader.fd, &byte, 1), 0) << "bytes reached the FIFO";
    }
    EXPECT_EQ(EntriesOf(fs::path(path).parent_path()), entriesBefore);
}

// Makes `path` belong to nobody, a link included.
void GiveToNobody(const std::string& path)
{
    ASSERT_EQ(::lchown(path.c_str(), NobodyId, NobodyId), 0);
}

const TRefusedFile RefusedFiles[] = {
        {"WriteProtectedOwnFile",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "open", fs::perms(0777), fs::perms(0444));
             GiveToNobody(kept);
             return kept;
         },
         true},
        // What fs.protected_regular guards: root writing a file another user put in a
        // shared sticky folder.
        {"FilePlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "shared", fs::perms(01777), fs::perms(0666));
             GiveToNobody(kept);
             return kept;
         },
         false},
        // What fs.protected_symlinks guards: such a link is not followed.
        {"LinkPlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "private", fs::perms(0700), fs::perms(0600));
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto link = f / "shared/image.bin";
             fs::create_symlink(kept, link);
             GiveToNobody(link);
             return link;
         },
         false},
        // What fs.protected_fifos guards: root writing a FIFO another user put there.
        {"FifoPlantedInSharedFolder",
         [](const TTempFolder& f, std::string&) {
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto fifo = f / "shared/fifo";
             EXPECT_TRUE(MakeFifo(fifo));
             GiveToNobody(fifo);
             return fifo;
         },
         false},
        // What fs.protected_hardlinks guards: a hard link that another user made in a
        // shared sticky folder to a private file of the writer's own.
        {"HardLinkPlantedInSharedFolder",
         [](const TTempFolder& f, std::string& kept) {
             kept = OldImageIn(f, "private", fs::perms(0700), fs::perms(0600));
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto link = f / "shared/image.bin";
             fs::create_hard_link(kept, link);
             return link;
         },
         false},
};

INSTANTIATE_TEST_SUITE_P(Table, TRefusedImage, testing::ValuesIn(RefusedFiles), RowName);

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

// Test output names the row rather than dumping its bytes.
void PrintTo(const TFailingWrite& row, std::ostream* out)
{
    *out << row.name;
}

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
        const TFileDescriptorOwner filler(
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
// where they are.
// Where the old bytes cannot even be put back, they are not lost: the message says
// where they are, beside the file or, where its folder is closed, in the temporary folder.
struct TKeptCopy {
    const char* name;
    bool folderClosedToNobody; // so written by nobody, the copy in $TMPDIR
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TKeptCopy& row, std::ostream* out)
{
    *out << row.name;
}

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

// Files that another user may write, as the kernel lets them: written, keeping their
// owner and rights.
struct TOtherUsersFile {
    const char* name;
    std::function<std::string(const TTempFolder&)> prepare; // returns the path
    mode_t mode;                                            // before and after
    uid_t owner;
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TOtherUsersFile& row, std::ostream* out)
{
    *out << row.name;
}

class TWrittenByNobody : public testing::TestWithParam<TOtherUsersFile> { };

TEST_P(TWrittenByNobody, KeepsOwnerAndRights)
{
    const auto& row = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to write as another user";
    }
    TTempFolder folder;
    const std::string path = row.prepare(folder);
    ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
    const int result = RunInChild(
            [&] {
                try {
                    WriteByteImage(path, BufferOf({4, 5}), {});
                } catch (const EFileError& error) {
                    std::cout << error.what() << std::endl;
                    return 1;
                }
                return 0;
            },
            true);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    struct stat status { };
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.mode);
    EXPECT_EQ(status.st_uid, row.owner);
}

const TOtherUsersFile OtherUsersFiles[] = {
        // The shared folder's owner's file is no planted one.
        {"RootsFileInRootsSharedFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "shared");
             fs::permissions(f / "shared", fs::perms(01777));
             const auto path = f / "shared/image.bin";
             WriteFileBytes(path, BytesOf("old"));
             return path;
         },
         0666, 0},
        // Writing clears the set-user-ID bit of a file; its owner's replacement keeps it.
        {"OwnSetUserIdFileInOwnFolder",
         [](const TTempFolder& f) {
             fs::create_directory(f / "own");
             const auto path = f / "own/image.bin";
             WriteFileBytes(path, BytesOf("old"));
             EXPECT_EQ(::chown(path.c_str(), NobodyId, NobodyId), 0);
             EXPECT_EQ(::chown((f / "own").c_str(), NobodyId, NobodyId), 0);
             return path;
         },
         04755, NobodyId},
};

INSTANTIATE_TEST_SUITE_P(Table, TWrittenByNobody, testing::ValuesIn(OtherUsersFiles), RowName);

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

// Test output names the row rather than dumping its fields.
void PrintTo(const TDescriptorsLeft& row, std::ostream* out)
{
    *out << row.name;
}

class TFewDescriptors : public testing::TestWithParam<TDescriptorsLeft> { };

TEST_P(TFewDescriptors, NeverLoseTheOldContent)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    const TBytes old = BytesOf(std::string(3000, 'o'));
    WriteFileBytes(path, old);
    fs::create_hard_link(path, folder / "other-name.bin");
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

// Where a replacement cannot be what the old file was, the file is written in place:
// the same file, every name, right and attribute of it kept.
struct TInPlaceCase {
    const char* name;
    std::function<bool()> cause; // run in the child before writing; false: could not
    bool withAttribute = false;  // the old file carries the attribute user.note
};

// Test output names the row rather than dumping its bytes.
void PrintTo(const TInPlaceCase& row, std::ostream* out)
{
    *out << row.name;
}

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

// The access ACL of `file` as text, or an empty text.
std::string AclText(const std::string& file)
{
    const acl_t read = ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
    char* text = ::acl_to_any_text(read, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "";
    ::acl_free(text);
    ::acl_free(read);
    return result;
}

TEST(WritingImageSafely, ReplacedFileKeepsItsAclAndAttributes)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    const acl_t acl = ::acl_from_text("u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--");
    ASSERT_NE(acl, nullptr);
    const int aclSet = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    if (aclSet != 0 || ::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no ACL or extended attributes here: " << std::strerror(errno);
    }
    const std::string aclBefore = AclText(path);
    WriteByteImage(path, BufferOf({4, 5}), {});
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    EXPECT_EQ(AclText(path), aclBefore);
    char note[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "kept");
}

// A new image gets the rights that any program's new file gets in its folder: where the
// folder has a default ACL, that ACL, which the umask does not narrow.
struct TNewFileRights {
    const char* name;
    mode_t umask;
    const char* defaultAcl; // nullptr: none
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TNewFileRights& row, std::ostream* out)
{
    *out << row.name;
}

class TNewImageRights : public testing::TestWithParam<TNewFileRights> { };

TEST_P(TNewImageRights, AreThoseOfAnyNewFile)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto place = folder / "place";
    fs::create_directory(place);
    if (row.defaultAcl != nullptr) {
        const acl_t acl = ::acl_from_text(row.defaultAcl);
        ASSERT_NE(acl, nullptr);
        const int aclSet = ::acl_set_file(place.c_str(), ACL_TYPE_DEFAULT, acl);
        ::acl_free(acl);
        if (aclSet != 0) {
            GTEST_SKIP() << "no default ACL here: " << std::strerror(errno);
        }
    }
    const std::string byProgram = place + "/by-program.bin";
    const std::string image = place + "/image.bin";
    const int result = RunInChild([&] {
        ::umask(row.umask);
        const int made = ::open(byProgram.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0 || ::close(made) != 0) {
            return 10;
        }
        WriteByteImage(image, BufferOf({4, 5}), {});
        return 0;
    });
    ASSERT_EQ(result, 0);
    const auto modeText = [](const std::string& file) {
        std::ostringstream text;
        text << std::oct << static_cast<unsigned>(fs::status(file).permissions());
        return text.str();
    };
    EXPECT_EQ(modeText(image), modeText(byProgram));
    EXPECT_EQ(AclText(image), AclText(byProgram));
}

const TNewFileRights NewFileRights[] = {
        {"DefaultAclWithPrivateUmask", 077, "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x"},
        {"DefaultAclWithCommonUmask", 022, "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x"},
        {"NoDefaultAcl", 027, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, TNewImageRights, testing::ValuesIn(NewFileRights), RowName);

// File capabilities grant privileges to the bytes they were set on: new bytes never
// keep them, whether the file is replaced or written in place.
struct TCapableFile {
    const char* name;
    bool hardLinked; // so written in place
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TCapableFile& row, std::ostream* out)
{
    *out << row.name;
}

class TCapableImage : public testing::TestWithParam<TCapableFile> { };

TEST_P(TCapableImage, LosesItsCapabilities)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a file capabilities";
    }
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    if (GetParam().hardLinked) {
        fs::create_hard_link(path, folder / "other-name.bin");
    }
    vfs_cap_data capabilities{};
    capabilities.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    capabilities.data[0].permitted = 1U << CAP_NET_RAW;
    if (::setxattr(path.c_str(), "security.capability", &capabilities, XATTR_CAPS_SZ_2, 0) != 0) {
        GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
    }
    ASSERT_EQ(::setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
    WriteByteImage(path, BufferOf({4, 5}), {});
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    errno = 0;
    EXPECT_EQ(::getxattr(path.c_str(), "security.capability", nullptr, 0), -1);
    EXPECT_EQ(errno, ENODATA) << std::strerror(errno);
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", nullptr, 0), 4) << "other attributes stay";
}

const TCapableFile CapableFiles[] = {
        {"Replaced", false},
        {"WrittenInPlace", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TCapableImage, testing::ValuesIn(CapableFiles), RowName);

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
        try {
            WriteByteImage(path, BufferOf({4, 5}), {});
        } catch (const EFileError& error) {
            std::cout << error.what() << std::endl;
            return 1;
        }
        return 0;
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
};

// Test output names the row rather than dumping its fields.
void PrintTo(const TAppendOnlyCase& row, std::ostream* out)
{
    *out << row.name;
}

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
    const auto entriesBefore = EntriesOf(place);
    if (!SetAppendOnly(place, true)) {
        GTEST_SKIP() << "no append-only folders here: " << std::strerror(errno);
    }
    // Cleared before the test folder goes, which could not be emptied otherwise.
    struct TCleared {
        std::string folder;
        ~TCleared() { SetAppendOnly(folder, false); }
    } cleared{place};
    const int result = RunInChild([&] {
        ::setenv("TMPDIR", temporary.c_str(), 1);
        try {
            WriteByteImage(path, BufferOf({4, 5}), {});
        } catch (const EFileError& error) {
            std::cout << error.what() << std::endl;
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    EXPECT_EQ(EntriesOf(place), entriesBefore) << "a name was left in the folder";
    EXPECT_TRUE(fs::is_empty(temporary)) << "a copy of the old content was left";
}

const TAppendOnlyCase AppendOnlyCases[] = {
        {"PlainFile", false},
        {"HardLinkedFile", true},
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

// Test output names the row rather than dumping its fields.
void PrintTo(const TToleratedFault& row, std::ostream* out)
{
    *out << row.name;
}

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

// A FIFO whose reader misbehaves: the write ends with a message, never a hang or the
// death of the program.
struct TStreamReader {
    const char* name;
    bool closesEarly; // else it holds the FIFO open and never reads
    std::string reason;
};

// Test output names the row rather than dumping its bytes.
void PrintTo(const TStreamReader& row, std::ostream* out)
{
    *out << row.name;
}

class TStalledReader : public testing::TestWithParam<TStreamReader> { };

TEST_P(TStalledReader, EndsTheWriteWithAMessage)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto path = folder / "fifo";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int result = RunInChild([&] {
        ::signal(SIGPIPE, SIG_IGN);
        // The reader's end, with the smallest pipe, so the image cannot fit into it.
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0 || ::fcntl(reader, F_SETPIPE_SZ, 4096) < 0) {
            return 10;
        }
        std::thread closer;
        if (row.closesEarly) {
            closer = std::thread([reader] {
                pollfd waiting{reader, POLLIN, 0};
                ::poll(&waiting, 1, 10000);
                ::close(reader);
            });
        }
        int outcome = 2;
        try {
            WriteByteImage(path, BufferOf(Counting(MaxValues)), {});
        } catch (const EFileError& error) {
            outcome = std::string(error.what())
                            == "Impossible d'écrire le fichier « " + path + " » : " + row.reason
                    ? 0
                    : 1;
        }
        if (closer.joinable()) {
            closer.join();
        }
        return outcome;
    });
    EXPECT_EQ(result, 0);
}

const TStreamReader StreamReaders[] = {
        {"ReaderNeverReads", false, "le lecteur ne lit pas"},
        {"ReaderClosesEarly", true, "le lecteur a cessé de lire"},
};

INSTANTIATE_TEST_SUITE_P(Table, TStalledReader, testing::ValuesIn(StreamReaders), RowName);

} // namespace
