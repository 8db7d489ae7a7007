#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// How long the values read stay listed in Memo1 before the output file is asked for.
inline constexpr std::chrono::milliseconds ListingPause{2500};

// What a front end lends the conversion command: its window's file dialog, its
// read-only memo, a pause, a way to draw the window while it waits, and its error
// display. Each front end (Qt on Linux, Win32 on Windows) implements these few
// operations with its own toolkit; the steps themselves are written once, in
// RunConversionCommand.
class TCommandFrontEnd {
public:
    virtual ~TCommandFrontEnd() = default;

    // Shows OpenDialog1, pre-filled with the path last confirmed in it; the full path
    // the user confirmed, or nothing when they cancelled.
    virtual std::optional<std::filesystem::path> ExecuteOpenDialog1() = 0;

    // Removes every line of Memo1.
    virtual void ClearMemo1() = 0;

    // Adds `lines` (UTF-8, separated by '\n', no line break after the last) as the new
    // last lines of Memo1 in one insertion, and scrolls the last one into view.
    virtual void AddLinesToMemo1(const std::string& lines) = 0;

    // Puts the whole window on screen as it now stands, then holds the user-interface
    // thread for `duration` without handling any input.
    virtual void Pause(std::chrono::milliseconds duration) = 0;

    // Draws the whole window again and puts it on screen, handling no input. Called
    // from the user-interface thread every tenth of a second while the list is read,
    // or the image written, on a thread of its own.
    virtual void DrawWindowAgain() noexcept = 0;

    // Shows `text` in the error box and returns once the user has closed it.
    virtual void ShowFailure(std::string_view text) noexcept = 0;
};

// The program's one command, behind Button1: asks for a value list, lists its values
// in Memo1 while reading them, keeps them there through ListingPause, clears Memo1,
// asks for the output file and writes the byte image, listing each byte. Cancelling
// either choice ends the run quietly. Each file is read or written on a thread of its
// own, while the window, drawn again and again, takes no input. A failure (a malformed
// value, too many values, a file that cannot be read or written, no memory left) ends
// the run where it happens: Memo1 keeps what was listed until then and the failure goes
// to the error display; nothing leaves this function.
void RunConversionCommand(TCommandFrontEnd& frontEnd) noexcept;
