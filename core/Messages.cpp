/*
 * Builds the French texts shown to the user, each from its arguments alone, with no state kept
 * between calls. Failures to open, read or write a file go through FileMessage, which joins an
 * action, the path as Quoted shows it, and a reason; the other messages put their own words around
 * a quoted path, a token or a number. The limit they state comes from MaxValues, so the wording
 * follows that constant.
 */
#include "core/Messages.h"

#include "core/ValueBuffer.h"
#include "core/VisibleText.h"

namespace {

// A file name is bytes on some systems: every byte of it is shown, visibly.
std::string Quoted(const std::filesystem::path& path)
{
    // u8string() yields char8_t, so its bytes are viewed as char for VisibleText; `name` is a
    // local because the view must not outlive it.
    const std::u8string name = path.u8string();
    return "« "
            + VisibleText(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()))
            + " »";
}

std::string FileMessage(std::string_view action, const std::filesystem::path& path,
                        std::string_view reason)
{
    std::string message(action);
    message += ' ';
    message += Quoted(path);
    message += " : ";
    message += reason;
    return message;
}

} // namespace

std::string UnknownSystemError(std::int64_t code)
{
    return "erreur système " + std::to_string(code);
}

std::string CannotOpenListMessage(const std::filesystem::path& path, std::string_view reason)
{
    return FileMessage("Impossible d'ouvrir la liste de valeurs", path, reason);
}

std::string CannotReadListMessage(const std::filesystem::path& path, std::string_view reason)
{
    return FileMessage("Impossible de lire la liste de valeurs", path, reason);
}

std::string CannotOpenImageMessage(const std::filesystem::path& path, std::string_view reason)
{
    return FileMessage("Impossible d'ouvrir l'image", path, reason);
}

std::string CannotReadImageMessage(const std::filesystem::path& path, std::string_view reason)
{
    return FileMessage("Impossible de lire l'image", path, reason);
}

std::string CannotWriteMessage(const std::filesystem::path& path, std::string_view reason)
{
    return FileMessage("Impossible d'écrire le fichier", path, reason);
}

std::string CannotWriteOldContentKeptMessage(const std::filesystem::path& path,
                                             std::string_view reason,
                                             const std::filesystem::path& oldContent)
{
    // Extends the plain write failure, so both messages begin alike and the reason stays before
    // the note on the copy.
    return CannotWriteMessage(path, reason) + " ; son ancien contenu est gardé dans "
            + Quoted(oldContent);
}

std::string WrittenOldContentLeftMessage(const std::filesystem::path& path,
                                         const std::filesystem::path& oldContent)
{
    return "Le fichier " + Quoted(path) + " est écrit, mais la copie de son ancien contenu reste "
            + "dans " + Quoted(oldContent);
}

std::string NotAnIntegerMessage(const std::string& shown)
{
    // `shown` goes in as it is, without VisibleText, so the caller must already have made the
    // token displayable.
    return "'" + shown + "' n'est pas une valeur entière correcte";
}

std::string CutOffNote(std::uint64_t count)
{
    return "[… " + std::to_string(count) + " octets de plus]";
}

std::string TooManyValuesMessage(const std::filesystem::path& path)
{
    return "La liste de valeurs " + Quoted(path) + " contient plus de " + std::to_string(MaxValues)
            + " valeurs";
}

std::string ImageTooLargeMessage(const std::filesystem::path& path,
                                 std::optional<std::int64_t> size)
{
    const std::string maxValues = std::to_string(MaxValues);
    // The size is not compared with MaxValues here, so the caller must pass one above the limit,
    // as ReadByteImage does: 6000 gives "fait 6000 octets".
    return "L'image " + Quoted(path) + " fait "
            + (size ? std::to_string(*size) : "plus de " + maxValues)
            + " octets : une liste de valeurs en contient au plus " + maxValues;
}
