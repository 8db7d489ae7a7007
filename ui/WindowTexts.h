#pragma once

#include <QString>

// Every French text the window shows of its own. The core's messages come with the
// failures it raises; the file dialog's and the message box's own words are Qt's,
// translated by Qt.
namespace WindowTexts {

// The error box's text for a failure that ran out of memory.
inline QString OutOfMemory()
{
    return QStringLiteral("Mémoire insuffisante");
}

// The error box's text for a failure that carries no message of its own.
inline QString UnexpectedFailure()
{
    return QStringLiteral("Une erreur inattendue s'est produite");
}

// Written to the standard error output when even the error box could not be shown.
inline constexpr char FailureNotShown[] = "Une erreur n'a pas pu être affichée.";

// The caption of the file dialog's read-only check box.
inline QString ReadOnlyBox()
{
    return QStringLiteral("Ouvrir en lecture seule");
}

} // namespace WindowTexts
