/*
 * Checks the French reasons that stand for Linux error codes, in two ways. One table passes each
 * code straight to SystemErrorText and compares the words. The other causes real faults in a child
 * process, with a lease, a socket or a kernel file, and compares the whole message of the
 * EFileError thrown by ReadValueList or WriteByteImage. The child answers with a number: 0 for the
 * expected message, 1 for a different one, 2 when nothing was thrown, and 10 when the fault could
 * not be set up, which skips the test.
 */
#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "core/posix/SystemErrorText.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

// Linux error codes that a user can meet, each with its reason in words.

namespace {

namespace fs = std::filesystem;

// Every code that the reader's and the writer's calls can return, with the words the
// user reads for it.
struct TCodeInWords {
    const char* name;
    int code;
    std::string reason;
};

class TErrorCodeInWords : public testing::TestWithParam<TCodeInWords> { };

TEST_P(TErrorCodeInWords, IsNoBareNumber)
{
    const auto& row = GetParam();
    const std::string text = SystemErrorText(row.code);
    // Checked apart from the exact words, so that a row whose expected reason was itself the
    // numbered fallback would still fail.
    EXPECT_FALSE(text.starts_with("erreur système")) << text;
    EXPECT_EQ(text, row.reason);
}

// Several codes may share one reason, but each has its own row. EOPNOTSUPP and ENOTSUP are the
// same number on Linux, so their two rows must expect the same words.
const TCodeInWords CodesInWords[] = {
        {"ENOENT", ENOENT, "le fichier n'existe pas"},
        {"EACCES", EACCES, "accès refusé"},
        {"EPERM", EPERM, "accès refusé"},
        {"EISDIR", EISDIR, "c'est un dossier"},
        {"ENOTDIR", ENOTDIR, "une partie du chemin n'est pas un dossier"},
        {"ENAMETOOLONG", ENAMETOOLONG, "le nom est trop long"},
        {"ELOOP", ELOOP, "trop de liens symboliques dans le chemin"},
        {"ENOSPC", ENOSPC, "plus de place sur le disque"},
        {"EDQUOT", EDQUOT, "quota de disque dépassé"},
        {"EFBIG", EFBIG, "fichier trop grand"},
        {"EOVERFLOW", EOVERFLOW, "fichier trop grand"},
        {"EROFS", EROFS, "système de fichiers en lecture seule"},
        {"EIO", EIO, "erreur d'entrée-sortie sur le disque"},
        {"ENXIO", ENXIO, "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"ENODEV", ENODEV, "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"EPIPE", EPIPE, "le lecteur a cessé de lire"},
        {"EBUSY", EBUSY, "le fichier est occupé"},
        {"ETXTBSY", ETXTBSY, "le fichier est occupé"},
        {"EAGAIN", EAGAIN, "le fichier est utilisé par un autre programme"},
        {"EDEADLK", EDEADLK, "le fichier est utilisé par un autre programme"},
        {"ESPIPE", ESPIPE, "ce n'est pas un fichier ordinaire"},
        {"EILSEQ", EILSEQ, "le nom n'est pas valide"},
        {"EMFILE", EMFILE, "trop de fichiers ouverts"},
        {"ENFILE", ENFILE, "trop de fichiers ouverts"},
        {"ENOMEM", ENOMEM, "mémoire insuffisante"},
        {"EINVAL", EINVAL, "le fichier refuse cette opération"},
        {"ERANGE", ERANGE, "le fichier refuse cette opération"},
        {"EOPNOTSUPP", EOPNOTSUPP, "opération non prise en charge par le système de fichiers"},
        {"ENOTSUP", ENOTSUP, "opération non prise en charge par le système de fichiers"},
        {"ENOSYS", ENOSYS, "opération non prise en charge par le système de fichiers"},
        {"ENOTTY", ENOTTY, "opération non prise en charge par le système de fichiers"},
        {"EXDEV", EXDEV, "le fichier est sur un autre système de fichiers"},
        {"EMLINK", EMLINK, "le fichier a trop de noms"},
        {"EEXIST", EEXIST, "un fichier de ce nom existe déjà"},
        {"ENOTEMPTY", ENOTEMPTY, "le dossier n'est pas vide"},
        {"EINTR", EINTR, "l'opération a été interrompue"},
        {"ECANCELED", ECANCELED, "l'opération a été interrompue"},
        {"ETIMEDOUT", ETIMEDOUT, "le délai d'attente est dépassé"},
        {"ENOTCONN", ENOTCONN, "la connexion au serveur de fichiers est perdue"},
        {"ECONNABORTED", ECONNABORTED, "la connexion au serveur de fichiers est perdue"},
        {"ECONNRESET", ECONNRESET, "la connexion au serveur de fichiers est perdue"},
        {"ECONNREFUSED", ECONNREFUSED, "la connexion au serveur de fichiers est perdue"},
        {"EHOSTDOWN", EHOSTDOWN, "la connexion au serveur de fichiers est perdue"},
        {"EHOSTUNREACH", EHOSTUNREACH, "la connexion au serveur de fichiers est perdue"},
        {"ENETDOWN", ENETDOWN, "la connexion au serveur de fichiers est perdue"},
        {"ENETUNREACH", ENETUNREACH, "la connexion au serveur de fichiers est perdue"},
        {"ENOLINK", ENOLINK, "la connexion au serveur de fichiers est perdue"},
        {"ECOMM", ECOMM, "la connexion au serveur de fichiers est perdue"},
        {"EREMOTEIO", EREMOTEIO, "la connexion au serveur de fichiers est perdue"},
        {"ESTALE", ESTALE, "le fichier n'est plus sur le serveur"},
        {"ENOLCK", ENOLCK, "plus de verrou de fichier disponible"},
        {"EBADF", EBADF, "le fichier n'est pas ouvert pour cette opération"},
        {"EUCLEAN", EUCLEAN, "le système de fichiers est endommagé"},
        {"EBADMSG", EBADMSG, "le système de fichiers est endommagé"},
        {"ENOKEY", ENOKEY, "le fichier est chiffré et sa clé n'est pas chargée"},
        {"EKEYEXPIRED", EKEYEXPIRED, "le fichier est chiffré et sa clé n'est pas chargée"},
        {"ENOMEDIUM", ENOMEDIUM, "aucun support dans le lecteur"},
        {"EKEYREVOKED", EKEYREVOKED, "le fichier est chiffré et sa clé n'est pas chargée"},
        {"EKEYREJECTED", EKEYREJECTED, "le fichier est chiffré et sa clé n'est pas chargée"},
        {"ESRCH", ESRCH, "le processus de ce fichier n'existe plus"},
        {"EPROTO", EPROTO, "la connexion au serveur de fichiers est perdue"},
        {"ENOBUFS", ENOBUFS, "mémoire insuffisante"},
        {"EHWPOISON", EHWPOISON, "erreur d'entrée-sortie sur le disque"},
        {"ESHUTDOWN", ESHUTDOWN, "le lecteur a cessé de lire"},
        {"EDESTADDRREQ", EDESTADDRREQ,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"EMSGSIZE", EMSGSIZE, "le fichier refuse cette opération"},
        {"E2BIG", E2BIG, "le fichier refuse cette opération"},
};

// GoogleTest requires the names that RowName returns to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Table, TErrorCodeInWords, testing::ValuesIn(CodesInWords), RowName);

// Faults whose system error codes have words of their own, not "erreur système N".
struct TWordedFault {
    const char* name;
    // Run in the child that reads or writes; returns the path. What it opens stays open
    // until the child ends.
    std::function<std::string(const TTempFolder&)> prepare;
    // Also chooses the opening words expected in the message, about opening a value list or about
    // writing a file.
    bool asList; // else written as the image
    // Only the end of the message: the test puts the opening words and the path before it.
    std::string reason;
    // Asks for the child to run as another user. It takes effect only when the tests run as root;
    // otherwise the child keeps the user it has.
    bool asNobody = false;
};

class TFaultInWords : public testing::TestWithParam<TWordedFault> { };

TEST_P(TFaultInWords, HasItsReasonInWords)
{
    const auto& row = GetParam();
    TTempFolder folder;
    // A child is used so that the leases, sockets and signal settings made for a row end with it.
    // SIGIO is ignored before the row is prepared, because its default action would end the child
    // before it could answer.
    const int result = RunInChild(
            [&] {
                ::signal(SIGIO, SIG_IGN); // what breaking a lease sends its holder
                // Prepared in the same process that then reads or writes, just before it does, so
                // the descriptors behind the fault are still open at that moment.
                const std::string path = row.prepare(folder);
                // An empty path is how LeasedFile and BoundSocket say that the system refused what
                // they need.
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
                    const std::string start = row.asList
                            ? "Impossible d'ouvrir la liste de valeurs « "
                            : "Impossible d'écrire le fichier « ";
                    std::cout << error.what() << std::endl; // flushed: the child ends with _exit
                    // The comparison is made first, then picks 0 or 1. For SocketAsImage the text
                    // must be "Impossible d'écrire le fichier « ", the socket's path, " » : " and
                    // "ce n'est pas un fichier ordinaire", with nothing before or after.
                    return std::string(error.what()) == start + path + " » : " + row.reason ? 0 : 1;
                }
                // Reached when the list was read or the image written in spite of the fault, which
                // is a failure too.
                return 2;
            },
            row.asNobody && ::geteuid() == 0);
    if (result == 10) {
        GTEST_SKIP() << "the fault cannot be made here";
    }
    // The number tells the two failures apart: 1 for wrong words, 2 for no error at all.
    EXPECT_EQ(result, 0);
}

// Makes a file that this process holds a lease on, of the given kind; returns its path,
// or an empty text when no lease could be taken.
std::string LeasedFile(const TTempFolder& folder, int kind)
{
    const std::string path = folder / "leased.txt";
    WriteFileBytes(path, BytesOf("1 2\n"));
    // The mode has to suit the lease: Linux grants a read lease only on a descriptor opened for
    // reading only, and a write lease only while nothing else has the file open. The content is
    // therefore written before this open.
    const int fd = ::open(path.c_str(), (kind == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    // On success the descriptor is deliberately left open, since closing it would give the lease
    // up before the row's read or write meets it.
    return fd >= 0 && ::fcntl(fd, F_SETLEASE, kind) == 0 ? path : std::string();
}

// Binding a Unix socket creates its name in the folder, which gives a path that exists but is no
// ordinary file. Returns that path, or an empty text when the socket could not be made or bound.
std::string BoundSocket(const TTempFolder& folder)
{
    const std::string path = folder / "socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and the copy stops one byte short of the array, so the name always
    // ends with a NUL. On Linux the array has 108 bytes: the whole path, "/socket" included, must
    // fit in 107 for the bound name to be the one returned.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
            ? path
            : std::string();
}

// The lease kind follows from what the row does next. Opening a file to read it does not conflict
// with a read lease, so the list needs F_WRLCK; opening it to write conflicts with a read lease
// already, so F_RDLCK is enough for the image.
const TWordedFault WordedFaults[] = {
        {"ListLeasedByAnotherProgram", [](const TTempFolder& f) { return LeasedFile(f, F_WRLCK); },
         true, "le fichier est utilisé par un autre programme"},
        {"ImageLeasedByAnotherProgram", [](const TTempFolder& f) { return LeasedFile(f, F_RDLCK); },
         false, "le fichier est utilisé par un autre programme"},
        {"SocketAsList", BoundSocket, true, "ce n'est pas un fichier ordinaire"},
        {"SocketAsImage", BoundSocket, false, "ce n'est pas un fichier ordinaire"},
        {"ProcessNameAsImage", [](const TTempFolder&) { return std::string("/proc/self/comm"); },
         false, "c'est un fichier du noyau (/proc, /sys), que le programme n'écrit pas"},
        // A file of /proc that takes a number only.
        {"ProcessSettingAsImage",
         [](const TTempFolder&) {
             // Its files in /proc belong to root once a process changed its user, as
             // the child did, unless it says it may be inspected.
             ::prctl(PR_SET_DUMPABLE, 1);
             // The write happens in this same child, so "self" is the process whose flag was just
             // set.
             return std::string("/proc/self/oom_score_adj");
         },
         false, "c'est un fichier du noyau (/proc, /sys), que le programme n'écrit pas", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TFaultInWords, testing::ValuesIn(WordedFaults), RowName);

} // namespace
