/*
 * Holds a file dialog to LongestDialogPath in two layers. LimitDialogPaths caps the name field and
 * subclasses the dialog; the subclass procedure then catches OK, asks the dialog for its folder
 * and typed name, and measures the path DialogPathOf makes of them. The second layer is needed
 * because a short name within the cap can still make too long a path once joined to a deep folder.
 */
#include "ui/windows/DialogPathLimit.h"

#include "ui/windows/MessageBoxInWorkArea.h"
#include "ui/windows/WideText.h"
#include "ui/windows/WindowTexts.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <vector>

namespace {

constexpr UINT_PTR GuardId = 1;

// A colon in second place is enough, so "C:name" counts as well: it is not put behind the folder,
// and GetFullPathNameW resolves it against that drive's current directory.
bool IsFromTheTop(const std::wstring& path)
{
    return (!path.empty() && (path[0] == L'\\' || path[0] == L'/'))
            || (path.size() >= 2 && path[1] == L':');
}

// What the dialog answers to `message`: a text it writes into a buffer of the size asked.
std::wstring DialogText(HWND dialog, UINT message)
{
    const LRESULT needed = SendMessageW(dialog, message, 0, 0);
    if (needed <= 0)
        return {};
    // Zero-filled, so the result is an empty string should the second call write nothing.
    std::vector<wchar_t> buffer(static_cast<std::size_t>(needed) + 1, L'\0');
    SendMessageW(dialog, message, static_cast<WPARAM>(buffer.size()),
                 reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

void LimitField(HWND dialog, int id)
{
    HWND field = GetDlgItem(dialog, id);
    if (field == nullptr)
        return;
    wchar_t className[32]{};
    GetClassNameW(field, className, 32);
    if (_wcsicmp(className, L"ComboBoxEx32") == 0) {
        // Wine's: the edit box is the extended combo box's own.
        if (auto edit = reinterpret_cast<HWND>(SendMessageW(field, CBEM_GETEDITCONTROL, 0, 0)))
            SendMessageW(edit, EM_LIMITTEXT, LongestDialogPath, 0);
        return;
    }
    // A combo box takes the limit through a message of its own; a field of another class is
    // treated as an edit box.
    const UINT message = _wcsicmp(className, L"ComboBox") == 0 ? CB_LIMITTEXT : EM_LIMITTEXT;
    SendMessageW(field, message, LongestDialogPath, 0);
}

LRESULT CALLBACK Guard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                       DWORD_PTR messageCaption) noexcept
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        try {
            const std::wstring typed = DialogText(dialog, CDM_GETSPEC);
            if (!typed.empty()) {
                const std::wstring path =
                        DialogPathOf(DialogText(dialog, CDM_GETFOLDERPATH), typed);
                if (path.size() > LongestDialogPath) {
                    ShowMessageBoxInWorkArea(
                            dialog, WideFromUtf8(WindowTexts::DialogPathTooLong(path.size())),
                            *reinterpret_cast<const std::wstring*>(messageCaption),
                            MB_OK | MB_ICONWARNING);
                    // Returning without DefSubclassProc keeps the OK from the dialog, which
                    // therefore stays open.
                    return 0;
                }
            }
        } catch (...) {
            // Out of memory: the dialog goes on as it would have.
        }
    }
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(dialog, Guard, GuardId);
    return DefSubclassProc(dialog, message, wParam, lParam);
}

} // namespace

std::wstring DialogPathOf(const std::wstring& folder, const std::wstring& typed)
{
    std::wstring name = typed;
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = name.substr(1, name.size() - 2);
    std::wstring joined = name;
    if (!IsFromTheTop(name)) {
        joined = folder;
        if (!joined.empty() && joined.back() != L'\\')
            joined += L'\\';
        joined += name;
    }
    const DWORD needed = GetFullPathNameW(joined.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return joined;
    std::vector<wchar_t> full(needed, L'\0');
    const DWORD length = GetFullPathNameW(joined.c_str(), needed, full.data(), nullptr);
    // `needed` counts the terminating zero and `length` does not, so a result that fitted is
    // shorter than `needed`. Folder C:\a with ..\b typed gives C:\b, a length of 4.
    if (length == 0 || length >= needed)
        return joined;
    return {full.data(), length};
}

void LimitDialogPaths(HWND dialog, const std::wstring& messageCaption)
{
    // The explorer-style name field, and the older one.
    LimitField(dialog, cmb13);
    LimitField(dialog, edt1);
    SetWindowSubclass(dialog, Guard, GuardId, reinterpret_cast<DWORD_PTR>(&messageCaption));
}
