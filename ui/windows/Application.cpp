#include "Application.h"

#include "SharedTexts.h"
#include "Unit1.h"
#include "WideText.h"

#include <objbase.h>

#include <vector>

namespace {

std::wstring title;
HICON icon = nullptr;
HICON smallIcon = nullptr;
HWND mainWindow = nullptr;
HWND applicationWindow = nullptr;
bool boxIsOpen = false;

std::wstring ProgramPath()
{
    // The path can be longer than MAX_PATH; the buffer grows until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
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
    title = TitleFor(ProgramPath());
    icon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    smallIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                              GetSystemMetrics(SM_CXSMICON),
                                              GetSystemMetrics(SM_CYSMICON), 0));
    window_ = std::make_unique<TApplicationWindow>(instance, title, icon, smallIcon);
    applicationWindow = window_->Handle();
}

TApplication::~TApplication()
{
    window_.reset();
    applicationWindow = nullptr;
    if (comInitialised_)
        CoUninitialize();
    if (icon != nullptr)
        DestroyIcon(icon);
    if (smallIcon != nullptr)
        DestroyIcon(smallIcon);
}

int TApplication::Run(int showCommand)
{
    TForm1 form1(instance_);
    mainWindow = form1.Handle();
    window_->Show(form1.Handle(), showCommand);
    UpdateWindow(form1.Handle());
    MSG message{};
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (form1.TranslateFormKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    mainWindow = nullptr;
    return got < 0 ? 1 : static_cast<int>(message.wParam);
}

std::wstring TApplication::TitleFor(const std::wstring& programPath)
{
    const std::u16string made = ApplicationTitleFrom(
            std::u16string(programPath.begin(), programPath.end()), SystemLowerCase);
    return {made.begin(), made.end()};
}

const std::wstring& TApplication::Title()
{
    return title;
}

HICON TApplication::Icon()
{
    return icon;
}

HICON TApplication::SmallIcon()
{
    return smallIcon;
}

HWND TApplication::Handle()
{
    return applicationWindow;
}

void TApplication::ShowFailure(std::string_view text) noexcept
{
    if (boxIsOpen)
        return;
    boxIsOpen = true;
    try {
        // A window holding the mouse would keep it from the box.
        ReleaseCapture();
        // Owned by the window the user was working in, so that it is disabled while the
        // box is open and active again afterwards. Right after a dialog has closed the
        // activation may not be back yet; the main window stands in.
        HWND owner = GetActiveWindow();
        if (owner == nullptr)
            owner = mainWindow;
        MessageBoxW(owner, WideFromUtf8(text).c_str(), title.c_str(),
                    MB_OK | MB_ICONERROR | MB_APPLMODAL);
    } catch (...) {
        // Out of memory for the text: the event it came from has ended, and the program
        // carries on as it can.
    }
    boxIsOpen = false;
}

void TApplication::ShowFailure(const std::exception_ptr& failure) noexcept
{
    try {
        ShowFailure(ErrorBoxText(failure));
    } catch (...) {
        ShowFailure(OutOfMemoryBoxText);
    }
}
