#pragma once

#include "ui/SharedTexts.h"

#include <QString>

class QLocale;

// Every French text the Qt window shows of its own. The core's messages come with the
// failures it raises; the texts both front ends show (the error box's generic
// messages among them) are in SharedTexts.h; the file dialog's and the message box's
// own words are Qt's, translated by Qt.
namespace WindowTexts {

// Written to the standard error output when even the error box could not be shown.
inline constexpr char FailureNotShown[] = "Une erreur n'a pas pu être affichée.";

// The caption of the file dialog's read-only check box in the language of `locale`:
// French where the desktop is French, like the rest of the program, and elsewhere the
// words of the language Qt's own translations give the dialog around it, English
// where they give none.
QString ReadOnlyBox(const QLocale& locale);

// The names screen readers announce for the three text boxes, the Windows window's too.
inline QString Memo1Name()
{
    return QString::fromUtf8(Memo1AccessibleName.data(),
                             static_cast<qsizetype>(Memo1AccessibleName.size()));
}
inline QString Memo2Name()
{
    return QString::fromUtf8(Memo2AccessibleName.data(),
                             static_cast<qsizetype>(Memo2AccessibleName.size()));
}
inline QString Memo3Name()
{
    return QString::fromUtf8(Memo3AccessibleName.data(),
                             static_cast<qsizetype>(Memo3AccessibleName.size()));
}

} // namespace WindowTexts
