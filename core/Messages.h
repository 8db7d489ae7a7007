#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Every text the core shows the user, in French, and nowhere else. None ends with a
// period: the window's error display adds one.

// Why a file could not be opened, read or written: the end of a file message. Each
// platform maps its own error codes to these.
namespace Reason {
inline constexpr std::string_view NotFound = "le fichier n'existe pas";
inline constexpr std::string_view FolderNotFound = "le dossier n'existe pas";
inline constexpr std::string_view AccessDenied = "accès refusé";
inline constexpr std::string_view ReadOnlyFile = "le fichier est en lecture seule";
inline constexpr std::string_view IsAFolder = "c'est un dossier";
inline constexpr std::string_view NotARegularFile = "ce n'est pas un fichier ordinaire";
inline constexpr std::string_view PathPartNotAFolder = "une partie du chemin n'est pas un dossier";
inline constexpr std::string_view NameTooLong = "le nom est trop long";
inline constexpr std::string_view TooManyLinks = "trop de liens symboliques dans le chemin";
inline constexpr std::string_view DiskFull = "plus de place sur le disque";
inline constexpr std::string_view QuotaExceeded = "quota de disque dépassé";
inline constexpr std::string_view FileTooLarge = "fichier trop grand";
inline constexpr std::string_view ReadOnlyFileSystem = "système de fichiers en lecture seule";
inline constexpr std::string_view DiskError = "erreur d'entrée-sortie sur le disque";
inline constexpr std::string_view NoReaderOrDevice =
        "aucun programme ne lit à l'autre bout, ou le périphérique est absent";
inline constexpr std::string_view ReaderStopped = "le lecteur a cessé de lire";
inline constexpr std::string_view ReaderNotReading = "le lecteur ne lit pas";
inline constexpr std::string_view FileBusy = "le fichier est occupé";
inline constexpr std::string_view InUse = "le fichier est utilisé par un autre programme";
inline constexpr std::string_view InvalidName = "le nom n'est pas valide";
inline constexpr std::string_view DeviceName = "le nom désigne un périphérique";
inline constexpr std::string_view DriveNotReady = "le lecteur n'est pas prêt";
inline constexpr std::string_view TooManyOpenFiles = "trop de fichiers ouverts";
inline constexpr std::string_view OutOfMemory = "mémoire insuffisante";
inline constexpr std::string_view Refused = "le fichier refuse cette opération";
inline constexpr std::string_view NotSupported =
        "opération non prise en charge par le système de fichiers";
inline constexpr std::string_view OtherFileSystem =
        "le fichier est sur un autre système de fichiers";
inline constexpr std::string_view TooManyHardLinks = "le fichier a trop de noms";
inline constexpr std::string_view NameTaken = "un fichier de ce nom existe déjà";
inline constexpr std::string_view FolderNotEmpty = "le dossier n'est pas vide";
inline constexpr std::string_view Interrupted = "l'opération a été interrompue";
inline constexpr std::string_view TimedOut = "le délai d'attente est dépassé";
inline constexpr std::string_view ServerLost = "la connexion au serveur de fichiers est perdue";
inline constexpr std::string_view GoneFromServer = "le fichier n'est plus sur le serveur";
inline constexpr std::string_view NoLockLeft = "plus de verrou de fichier disponible";
inline constexpr std::string_view NotOpen = "le fichier n'est pas ouvert pour cette opération";
inline constexpr std::string_view FileSystemDamaged = "le système de fichiers est endommagé";
inline constexpr std::string_view KeyMissing = "le fichier est chiffré et sa clé n'est pas chargée";
inline constexpr std::string_view NoMedium = "aucun support dans le lecteur";
inline constexpr std::string_view InputNotOpen = "l'entrée standard n'est pas ouverte en lecture";
inline constexpr std::string_view OutputNotOpen =
        "la sortie standard n'est pas ouverte en écriture";
inline constexpr std::string_view OutputIsTerminal =
        "la sortie standard est un terminal, redirigez-la vers un fichier ou un programme";
// A descriptor other than standard output, named as /dev/fd/N.
inline constexpr std::string_view DescriptorIsTerminal =
        "c'est un terminal, redirigez-le vers un fichier ou un programme";
// A file of /proc, /sys and their kind, which the kernel makes: no copy of it could be
// put back, nor could a failure leave it as it was.
inline constexpr std::string_view KernelFile =
        "c'est un fichier du noyau (/proc, /sys), que le programme n'écrit pas";
// A file of /proc/PID whose process ended meanwhile.
inline constexpr std::string_view ProcessGone = "le processus de ce fichier n'existe plus";
} // namespace Reason

// A message of a file that could not be opened or read, from its path and the reason.
using TFileMessage = std::string (*)(const std::filesystem::path& path, std::string_view reason);

// "erreur système <code>", for an error code that has no reason of its own.
std::string UnknownSystemError(std::int64_t code);

// "Impossible d'ouvrir la liste de valeurs « <path> » : <reason>".
std::string CannotOpenListMessage(const std::filesystem::path& path, std::string_view reason);

// "Impossible de lire la liste de valeurs « <path> » : <reason>".
std::string CannotReadListMessage(const std::filesystem::path& path, std::string_view reason);

// "Impossible d'ouvrir l'image « <path> » : <reason>".
std::string CannotOpenImageMessage(const std::filesystem::path& path, std::string_view reason);

// "Impossible de lire l'image « <path> » : <reason>".
std::string CannotReadImageMessage(const std::filesystem::path& path, std::string_view reason);

// What the messages of a failure to open or read a file call it: a value list unless
// told, or a byte image read back as a list.
struct TReadFileMessages {
    TFileMessage cannotOpen = CannotOpenListMessage;
    TFileMessage cannotRead = CannotReadListMessage;
};

// "Impossible d'écrire le fichier « <path> » : <reason>".
std::string CannotWriteMessage(const std::filesystem::path& path, std::string_view reason);

// "Impossible d'écrire le fichier « <path> » : <reason> ; son ancien contenu est gardé
// dans « <oldContent> »": a failure that left the file changed, its old bytes saved.
std::string CannotWriteOldContentKeptMessage(const std::filesystem::path& path,
                                             std::string_view reason,
                                             const std::filesystem::path& oldContent);

// "Le fichier « <path> » est écrit, mais la copie de son ancien contenu reste dans
// « <oldContent> »": a write that succeeded but could not take away the copy it made.
std::string WrittenOldContentLeftMessage(const std::filesystem::path& path,
                                         const std::filesystem::path& oldContent);

// What follows a file's name in the name of the copy of its old content: "<name>.ancien-".
inline constexpr std::string_view OldContentNameSuffix = ".ancien-";

// "'<token>' n'est pas une valeur entière correcte", `shown` being the token as TToken
// shows it.
std::string NotAnIntegerMessage(const std::string& shown);

// "[… <count> octets de plus]": what follows the shown start of a very long token.
std::string CutOffNote(std::uint64_t count);

// "La liste de valeurs « <path> » contient plus de 5000 valeurs".
std::string TooManyValuesMessage(const std::filesystem::path& path);

// "L'image « <path> » fait <size> octets : une liste de valeurs en contient au plus 5000",
// or "... fait plus de 5000 octets ..." where the size is not known (a pipe).
std::string ImageTooLargeMessage(const std::filesystem::path& path,
                                 std::optional<std::int64_t> size);
