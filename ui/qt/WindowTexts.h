#pragma once

#include <QString>

class QLocale;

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

// The caption of the file dialog's read-only check box in the language of `locale`:
// French where the desktop is French, like the rest of the program, and elsewhere the
// words of the language Qt's own translations give the dialog around it, English
// where they give none.
QString ReadOnlyBox(const QLocale& locale);

// The names screen readers announce for the three text boxes.
inline QString Memo1Name()
{
    return QStringLiteral("Valeurs lues puis octets écrits");
}
inline QString Memo2Name()
{
    return QStringLiteral("Notes, à gauche");
}
inline QString Memo3Name()
{
    return QStringLiteral("Notes, à droite");
}

} // namespace WindowTexts
