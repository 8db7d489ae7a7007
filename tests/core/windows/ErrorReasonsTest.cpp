// Every Windows error code that the reader and the writer can meet, in French words.

#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "core/windows/FileHandle.h"
#include "core/windows/LongPath.h"
#include "core/windows/OldContentCopy.h"
#include "core/windows/WindowsErrorText.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/core/windows/WindowsTestFiles.h"
#include "tests/support/TableRows.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every code that the reader's and the writer's calls can return, with the words the
// user reads for it.
struct TCodeInWords {
    // Tells the rows apart. Every name here is unique and made of letters alone, which suits
    // gtest: it takes only letters, digits and underscores in the name of a case, and no name
    // twice.
    const char* name;
    // Several codes may share one reason, but a code needs just one row: WindowsErrorText is given
    // nothing but this number, so it has no path or operation to word its answer by.
    DWORD error;
    // Compared byte for byte, accents and apostrophes included, so a row must spell its words
    // exactly as WindowsErrorText does, without a capital or a final full stop.
    std::string reason;
};

// Each row of CodesInWords becomes a case of its own, so a wrong wording fails alone and the other
// codes are still checked.
class TWindowsCodeInWords : public testing::TestWithParam<TCodeInWords> { };

TEST_P(TWindowsCodeInWords, IsNoBareNumber)
{
    const auto& row = GetParam();
    // The code is handed over as a plain number, so no real failure has to be provoked: a corrupt
    // disk or a lost server is tested like a missing file.
    const std::string text = WindowsErrorText(row.error);
    // The second check would not catch a row whose own words were the bare number. For 1295, a
    // table that expected "erreur système 1295" would agree with the fallback there, and only this
    // line would fail.
    EXPECT_FALSE(text.starts_with("erreur système")) << text;
    EXPECT_EQ(text, row.reason);
}

// Many codes share one wording: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE
// and two network codes all say "le fichier n'existe pas". Some wordings follow from where a code
// turns up rather than from its system name: ERROR_INVALID_HANDLE speaks of a pipe or device with
// nobody at the other end, ERROR_HANDLE_EOF of a file that another program shortened. A code newly
// given words in WindowsErrorText needs its row here, for nothing in this test finds out by itself
// which codes have words. The quota row gives its code as the plain number 1295.
const TCodeInWords CodesInWords[] = {
        {"FileNotFound", ERROR_FILE_NOT_FOUND, "le fichier n'existe pas"},
        {"PathNotFound", ERROR_PATH_NOT_FOUND, "le fichier n'existe pas"},
        {"InvalidDrive", ERROR_INVALID_DRIVE, "le fichier n'existe pas"},
        {"BadNetPath", ERROR_BAD_NETPATH, "le fichier n'existe pas"},
        {"BadNetName", ERROR_BAD_NET_NAME, "le fichier n'existe pas"},
        {"AccessDenied", ERROR_ACCESS_DENIED, "accès refusé"},
        {"PrivilegeNotHeld", ERROR_PRIVILEGE_NOT_HELD, "accès refusé"},
        {"NetworkAccessDenied", ERROR_NETWORK_ACCESS_DENIED, "accès refusé"},
        {"CannotAccessFile", ERROR_CANT_ACCESS_FILE, "accès refusé"},
        {"SharingViolation", ERROR_SHARING_VIOLATION,
         "le fichier est utilisé par un autre programme"},
        {"LockViolation", ERROR_LOCK_VIOLATION, "le fichier est utilisé par un autre programme"},
        {"UserMappedFile", ERROR_USER_MAPPED_FILE, "le fichier est utilisé par un autre programme"},
        {"UnableToRemoveReplaced", ERROR_UNABLE_TO_REMOVE_REPLACED,
         "le fichier est utilisé par un autre programme"},
        {"DeletePending", ERROR_DELETE_PENDING, "le fichier est utilisé par un autre programme"},
        {"Directory", ERROR_DIRECTORY, "une partie du chemin n'est pas un dossier"},
        {"FilenameExceedsRange", ERROR_FILENAME_EXCED_RANGE, "le nom est trop long"},
        {"InvalidName", ERROR_INVALID_NAME, "le nom n'est pas valide"},
        {"BadPathname", ERROR_BAD_PATHNAME, "le nom n'est pas valide"},
        {"CannotResolveFilename", ERROR_CANT_RESOLVE_FILENAME,
         "trop de liens symboliques dans le chemin"},
        {"DiskFull", ERROR_DISK_FULL, "plus de place sur le disque"},
        {"HandleDiskFull", ERROR_HANDLE_DISK_FULL, "plus de place sur le disque"},
        {"DiskQuotaExceeded", 1295, "quota de disque dépassé"},
        {"FileTooLarge", ERROR_FILE_TOO_LARGE, "fichier trop grand"},
        {"WriteProtectedDisk", ERROR_WRITE_PROTECT, "système de fichiers en lecture seule"},
        {"Crc", ERROR_CRC, "erreur d'entrée-sortie sur le disque"},
        {"ReadFault", ERROR_READ_FAULT, "erreur d'entrée-sortie sur le disque"},
        {"ReadPastTheEnd", ERROR_HANDLE_EOF, "un autre programme a raccourci le fichier"},
        {"WriteFault", ERROR_WRITE_FAULT, "erreur d'entrée-sortie sur le disque"},
        {"SectorNotFound", ERROR_SECTOR_NOT_FOUND, "erreur d'entrée-sortie sur le disque"},
        {"IoDevice", ERROR_IO_DEVICE, "erreur d'entrée-sortie sur le disque"},
        {"DeviceNotFunctioning", ERROR_GEN_FAILURE, "erreur d'entrée-sortie sur le disque"},
        {"DriveNotReady", ERROR_NOT_READY, "le lecteur n'est pas prêt"},
        {"DeviceDoesNotExist", ERROR_DEV_NOT_EXIST, "le lecteur n'est pas prêt"},
        {"PipeBusy", ERROR_PIPE_BUSY,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"ConsoleWithoutConsole", ERROR_INVALID_HANDLE,
         "aucun programme ne lit à l'autre bout, ou le périphérique est absent"},
        {"PipeClosing", ERROR_NO_DATA, "le lecteur a cessé de lire"},
        {"PipeBroken", ERROR_BROKEN_PIPE, "le lecteur a cessé de lire"},
        {"PipeNotConnected", ERROR_PIPE_NOT_CONNECTED, "le lecteur a cessé de lire"},
        {"Busy", ERROR_BUSY, "le fichier est occupé"},
        {"TooManyOpenFiles", ERROR_TOO_MANY_OPEN_FILES, "trop de fichiers ouverts"},
        {"NotEnoughMemory", ERROR_NOT_ENOUGH_MEMORY, "mémoire insuffisante"},
        {"OutOfMemory", ERROR_OUTOFMEMORY, "mémoire insuffisante"},
        {"NoSystemResources", ERROR_NO_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"NonpagedSystemResources", ERROR_NONPAGED_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"PagedSystemResources", ERROR_PAGED_SYSTEM_RESOURCES, "mémoire insuffisante"},
        {"WorkingSetQuota", ERROR_WORKING_SET_QUOTA, "mémoire insuffisante"},
        {"InvalidParameter", ERROR_INVALID_PARAMETER, "le fichier refuse cette opération"},
        {"NegativeSeek", ERROR_NEGATIVE_SEEK, "le fichier refuse cette opération"},
        {"InvalidFunction", ERROR_INVALID_FUNCTION,
         "opération non prise en charge par le système de fichiers"},
        {"NotSupported", ERROR_NOT_SUPPORTED,
         "opération non prise en charge par le système de fichiers"},
        {"CallNotImplemented", ERROR_CALL_NOT_IMPLEMENTED,
         "opération non prise en charge par le système de fichiers"},
        {"NotSameDevice", ERROR_NOT_SAME_DEVICE, "le fichier est sur un autre système de fichiers"},
        {"TooManyLinks", ERROR_TOO_MANY_LINKS, "le fichier a trop de noms"},
        {"FileExists", ERROR_FILE_EXISTS, "un fichier de ce nom existe déjà"},
        {"AlreadyExists", ERROR_ALREADY_EXISTS, "un fichier de ce nom existe déjà"},
        {"DirectoryNotEmpty", ERROR_DIR_NOT_EMPTY, "le dossier n'est pas vide"},
        {"OperationAborted", ERROR_OPERATION_ABORTED, "l'opération a été interrompue"},
        {"SemaphoreTimeout", ERROR_SEM_TIMEOUT, "le délai d'attente est dépassé"},
        {"Timeout", ERROR_TIMEOUT, "le délai d'attente est dépassé"},
        {"NetworkNameDeleted", ERROR_NETNAME_DELETED,
         "la connexion au serveur de fichiers est perdue"},
        {"UnexpectedNetworkError", ERROR_UNEXP_NET_ERR,
         "la connexion au serveur de fichiers est perdue"},
        {"BadNetworkResponse", ERROR_BAD_NET_RESP,
         "la connexion au serveur de fichiers est perdue"},
        {"RemoteNotListening", ERROR_REM_NOT_LIST,
         "la connexion au serveur de fichiers est perdue"},
        {"ConnectionAborted", ERROR_CONNECTION_ABORTED,
         "la connexion au serveur de fichiers est perdue"},
        {"NetworkUnreachable", ERROR_NETWORK_UNREACHABLE,
         "la connexion au serveur de fichiers est perdue"},
        {"SharingBufferExceeded", ERROR_SHARING_BUFFER_EXCEEDED,
         "plus de verrou de fichier disponible"},
        {"InvalidAccess", ERROR_INVALID_ACCESS, "le fichier n'est pas ouvert pour cette opération"},
        {"FileCorrupt", ERROR_FILE_CORRUPT, "le système de fichiers est endommagé"},
        {"DiskCorrupt", ERROR_DISK_CORRUPT, "le système de fichiers est endommagé"},
        {"FileEncrypted", ERROR_FILE_ENCRYPTED,
         "le fichier est chiffré et sa clé n'est pas chargée"},
        {"NoMediaInDrive", ERROR_NO_MEDIA_IN_DRIVE, "aucun support dans le lecteur"},
};

// ValuesIn turns every element of the array into a case, so a new row needs no other change.
// RowName makes the case names that show in the output and that --gtest_filter matches.
INSTANTIATE_TEST_SUITE_P(Table, TWindowsCodeInWords, testing::ValuesIn(CodesInWords), RowName);

// The other side of the table: a code without words must still reach the user as something that
// can be looked up.
TEST(WindowsErrorReason, AnUnknownCodeIsShownByItsNumber)
{
    // 12345 is in no row above. The words before the number are the prefix that IsNoBareNumber
    // refuses; if the fallback is ever reworded, change both, or that test would let every bare
    // number through its first check.
    EXPECT_EQ(WindowsErrorText(12345), "erreur système 12345");
}

} // namespace
