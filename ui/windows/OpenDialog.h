#pragma once

#include <windows.h>

#include <string>
#include <utility>

// The program's one file-open dialog: the system's own, in its explorer style, with
// no title, filter, default extension or initial folder of its own. It accepts the
// names of files and folders that do not exist and asks no questions; it shows the
// read-only check box, whose state (which the program does not use) carries over to
// the next opening; and it keeps the full path last confirmed with OK, of at most 259
// characters, to show it pre-filled the next time. A longer path is refused in the
// dialog with a message captioned `messageCaption`, the application's title: the
// system's dialog cannot handle one. It acts on no key or mouse button that went down
// before it came on screen (TDialogInputGuard).
class TOpenDialog {
public:
    explicit TOpenDialog(std::wstring messageCaption)
        : messageCaption_(std::move(messageCaption))
    {
    }

    // Shows the dialog, modal to `owner`, centred across the screen and one third of the
    // way down it. True when the user confirmed a file, whose full path FileName() then
    // gives; on cancel false, and FileName() is unchanged. Throws when the system
    // cannot show the dialog.
    bool Execute(HWND owner);

    const std::wstring& FileName() const { return fileName_; }

private:
    std::wstring messageCaption_;
    std::wstring fileName_;
    bool readOnlyChecked_ = false;
};
