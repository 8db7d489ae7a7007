#include "ui/Form1FrontEnd.h"

#include "ui/windows/BusyCursor.h"
#include "ui/windows/DiscardInput.h"
#include "ui/windows/Unit1.h"
#include "ui/windows/WideText.h"

#include <chrono>

// Form1's part in the conversion command, done the Win32 way: Memo1's lines are
// separated by CR LF and the last one is scrolled into view; the window is drawn whole
// once a dialog has closed, and again and again while a file is read or written and
// through the pause; it drops the input given until the pause ends, and it shows the
// busy cursor while the command holds it (reading, pausing, writing), not in the
// dialogs nor the error box.

std::optional<std::filesystem::path> TForm1FrontEnd::ExecuteOpenDialog1()
{
    ShowPointedCursor();
    if (!form_.OpenDialog1.Execute(form_.Handle()))
        return std::nullopt;
    // The command goes on at once, on a slow share for seconds: what the dialog covered
    // is drawn now, not once it ends.
    form_.PaintNow();
    ShowBusyCursor();
    return std::filesystem::path(form_.OpenDialog1.FileName());
}

void TForm1FrontEnd::ClearMemo1()
{
    SetWindowTextW(form_.Memo1, L"");
}

void TForm1FrontEnd::AddLinesToMemo1(const std::string& lines)
{
    // An edit control separates lines with CR LF.
    std::wstring text;
    const int length = GetWindowTextLengthW(form_.Memo1);
    if (length > 0)
        text = L"\r\n";
    for (const wchar_t unit : WideFromUtf8(lines)) {
        if (unit == L'\n')
            text += L'\r';
        text += unit;
    }
    SendMessageW(form_.Memo1, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(form_.Memo1, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(form_.Memo1, EM_SCROLLCARET, 0, 0);
}

void TForm1FrontEnd::Pause(std::chrono::milliseconds duration)
{
    // The pause handles no input and answers no message: the window is drawn now,
    // uncovered parts included, and again whenever it needs it; nothing holds the mouse
    // through it. What was typed or clicked meanwhile is dropped when it ends: kept, it
    // would go to the second dialog, which itself drops whatever reaches it later.
    ReleaseCapture();
    form_.PaintNow();
    form_.StayDrawnUntil(std::chrono::steady_clock::now() + duration);
    DiscardInput();
}

void TForm1FrontEnd::DrawWindowAgain() noexcept
{
    form_.DrawAgain();
}

void TForm1FrontEnd::ShowFailure(std::string_view text) noexcept
{
    ShowPointedCursor();
    form_.ShowFailure(text);
}
