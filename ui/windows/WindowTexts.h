#pragma once

#include <string>

// Every French text the Win32 window shows of its own: why it could not be built or
// could not open its dialog, or could not take a path typed into it. The core's messages come with
// the failures it raises; the texts both front ends show (the error box's generic messages among
// them) are in SharedTexts.h; the file dialog's and the message box's own words are Windows'.
namespace WindowTexts {

// The window description compiled into the program is missing or not as expected.
inline constexpr char DescriptionMissing[] =
        "La description de la fenêtre manque dans le programme";
inline constexpr char DescriptionUnknownClass[] =
        "Description de fenêtre invalide : classe inconnue";
inline constexpr char DescriptionTruncated[] =
        "Description de fenêtre invalide : elle est tronquée";
inline constexpr char DescriptionNotExtended[] =
        "Description de fenêtre invalide : ce n'est pas un modèle étendu";
inline constexpr char DescriptionWithMenu[] =
        "Description de fenêtre invalide : une fenêtre sans menu est attendue";

// Windows refused to make the window, its class or one of its components.
inline constexpr char WindowNotCreated[] = "La fenêtre n'a pas pu être créée";
inline constexpr char WindowClassNotCreated[] = "La fenêtre n'a pas pu être créée (classe)";
inline constexpr char ComponentNotCreated[] = "La fenêtre n'a pas pu être créée (composant)";

// The file dialog could not open; `error` is CommDlgExtendedError's code.
inline std::string DialogNotOpened(unsigned long error)
{
    return "La boîte de choix de fichier n'a pas pu s'ouvrir (erreur " + std::to_string(error)
            + ")";
}

// A path typed into the file dialog is longer than the dialog can take (259 characters).
// It is shown as it stands, not through the error box's text, so its period is its own.
inline std::string DialogPathTooLong(std::size_t length)
{
    return "Ce chemin a " + std::to_string(length)
            + " caractères : la boîte de choix de fichier en accepte 259 au plus.";
}

} // namespace WindowTexts
