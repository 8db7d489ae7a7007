/*
 * Holds what the program needs throughout its run: COM, the title made from the executable's path,
 * the icons and the task-bar window, which is built last because it is given the others. Run()
 * builds the main form from them through FormOwner() and pumps messages until the program quits.
 * The destructor takes the window down before the COM and icons it may rely on.
 */
#include "ui/windows/Application.h"

#include "ui/SharedTexts.h"
#include "ui/windows/ErrorDisplay.h"
#include "ui/windows/Unit1.h"

#include <objbase.h>

#include <vector>

namespace {

std::wstring ProgramPath()
{
    // The path can be longer than MAX_PATH; the buffer grows until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        // A truncated path returns the buffer's full size, so only a shorter length is complete. A
        // path of 300 characters fills the first 260, then fits in 520.
        if (length < size)
            return {buffer.data(), length};
        buffer.resize(buffer.size() * 2);
    }
}

std::u16string SystemLowerCase(std::u16string_view text)
{
    std::wstring lower(text.begin(), text.end());
    CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return {lower.begin(), lower.end()};
}

} // namespace

TApplication::TApplication(HINSTANCE instance)
    : instance_(instance)
{
    // COM, for screen readers asking the window's components for their names, and for
    // the shell's parts of the file dialog.
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    title_ = TitleFor(ProgramPath());
    icon_ = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    smallIcon_ = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0));
    window_ = std::make_unique<TApplicationWindow>(instance, title_, icon_, smallIcon_);
}

TApplication::~TApplication()
{
    window_.reset();
    // Balances only a successful CoInitializeEx; an extra call would undo someone else's.
    if (comInitialised_)
        CoUninitialize();
    if (icon_ != nullptr)
        DestroyIcon(icon_);
    if (smallIcon_ != nullptr)
        DestroyIcon(smallIcon_);
}

int TApplication::Run(int showCommand)
{
    TForm1 form1(FormOwner());
    window_->Show(form1.Handle(), showCommand);
    UpdateWindow(form1.Handle());
    MSG message{};
    BOOL got;
    // GetMessageW gives 0 for WM_QUIT and -1 on failure, so the test is for more than 0, not for
    // non-zero.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        // A key the form has handled must not be dispatched as well.
        if (form1.TranslateFormKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

std::wstring TApplication::TitleFor(const std::wstring& programPath)
{
    const std::u16string made = ApplicationTitleFrom(
            std::u16string(programPath.begin(), programPath.end()), SystemLowerCase);
    return {made.begin(), made.end()};
}

TFormOwner TApplication::FormOwner() const
{
    return TFormOwner{instance_, Handle(), icon_, smallIcon_, title_};
}

void TApplication::ShowFailure(const std::exception_ptr& failure) const noexcept
{
    ::ShowFailure(title_, nullptr, failure);
}
