#include "ui/windows/Form.h"

#include "ui/windows/DpiScaling.h"
#include "ui/windows/ErrorDisplay.h"
#include "ui/windows/FormDescription.h"
#include "ui/windows/WindowTexts.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

void RegisterFormClass(const TFormOwner& owner, const std::wstring& className, WNDPROC procedure)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(owner.instance, className.c_str(), &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = owner.instance;
    windowClass.lpszClassName = className.c_str();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.hIcon = owner.icon;
    windowClass.hIconSm = owner.smallIcon;
    if (RegisterClassExW(&windowClass) == 0)
        throw std::runtime_error(WindowTexts::WindowClassNotCreated);
}

// The template's font; its height is set for each resolution.
LOGFONTW TemplateFont(const TFormDescription& form)
{
    LOGFONTW font{};
    font.lfWeight = form.weight;
    font.lfItalic = form.italic ? TRUE : FALSE;
    font.lfCharSet = form.charset;
    font.lfQuality = DEFAULT_QUALITY;
    wcsncpy(font.lfFaceName, form.typeface.c_str(), LF_FACESIZE - 1);
    return font;
}

// WM_DPICHANGED, which MinGW-w64's headers name only for Windows 8.1 and later.
constexpr UINT DpiChanged = 0x02E0;

bool IsReadOnlyEdit(HWND window)
{
    wchar_t className[16]{};
    GetClassNameW(window, className, 16);
    return _wcsicmp(className, L"Edit") == 0
            && (GetWindowLongW(window, GWL_STYLE) & ES_READONLY) != 0;
}

bool IsPushButton(HWND window)
{
    wchar_t className[16]{};
    GetClassNameW(window, className, 16);
    const LONG type = GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK;
    return _wcsicmp(className, L"Button") == 0
            && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Where a scroll bar's request (SB_LINEUP, SB_PAGEDOWN, a drag of the thumb...) moves the
// window's content from the bar's present state `info`; ScrollTo keeps it in range.
int ScrollPositionAfter(WORD request, const SCROLLINFO& info)
{
    constexpr int lineStep = 8;
    switch (request) {
    case SB_LINEUP:
        return info.nPos - lineStep;
    case SB_LINEDOWN:
        return info.nPos + lineStep;
    case SB_PAGEUP:
        return info.nPos - static_cast<int>(info.nPage);
    case SB_PAGEDOWN:
        return info.nPos + static_cast<int>(info.nPage);
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return info.nTrackPos;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return info.nMax;
    default:
        return info.nPos;
    }
}

} // namespace

TForm::TForm(const TFormOwner& owner, const wchar_t* templateName)
    : title_(owner.title)
{
    HINSTANCE instance = owner.instance;
    const TFormDescription form = LoadFormDescription(instance, templateName);
    RegisterFormClass(owner, form.className, WindowProcedure);
    dpi_ = StartingDpi();
    fontPoints_ = form.pointSize;
    fontDescription_ = TemplateFont(form);
    font_ = CreateScaledFont();

    // The dialog-only bits of the template's style mean nothing to a window.
    const DWORD style = form.style & 0xFFFF0000u;
    // A large resolution on a small screen would put the scaled design past the screen's
    // edges, the close button and Memo1 out of reach.
    const RECT outer =
            ScaledIntoWorkArea(form.outer, dpi_, WorkAreaAround(Scaled(form.outer, dpi_)));
    handle_ = CreateWindowExW(form.exStyle, form.className.c_str(), form.caption.c_str(), style,
                              outer.left, outer.top, outer.right - outer.left,
                              outer.bottom - outer.top, owner.window, nullptr, instance, this);
    if (handle_ == nullptr)
        throw std::runtime_error(WindowTexts::WindowNotCreated);

    // Created in the template's order, which is the tab order.
    for (const TComponentDescription& component : form.components) {
        const RECT bounds = Scaled(component.bounds, dpi_);
        HWND child = CreateWindowExW(
                component.exStyle, component.className.c_str(), component.text.c_str(),
                component.style | WS_CHILD, bounds.left, bounds.top, bounds.right - bounds.left,
                bounds.bottom - bounds.top, handle_,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(component.id)), instance, nullptr);
        if (child == nullptr)
            throw std::runtime_error(WindowTexts::ComponentNotCreated);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        // No limit on the text, as far as memory goes. The resource compiler writes
        // class names in capitals.
        if (_wcsicmp(component.className.c_str(), L"Edit") == 0)
            SendMessageW(child, EM_SETLIMITTEXT, 0, 0);
        extent_.cx = std::max(extent_.cx, bounds.right);
        extent_.cy = std::max(extent_.cy, bounds.bottom);
        designBounds_.emplace_back(child, component.bounds);
    }
    UpdateScrollBars();
}

HFONT TForm::CreateScaledFont() const
{
    LOGFONTW font = fontDescription_;
    font.lfHeight = -MulDiv(fontPoints_, dpi_, 72);
    return CreateFontIndirectW(&font);
}

void TForm::ChangeDpi(int dpi, const RECT& suggested)
{
    // Laid out afresh from the design, unscrolled.
    ScrollTo(SB_HORZ, 0);
    ScrollTo(SB_VERT, 0);
    dpi_ = dpi;
    HFONT previousFont = font_;
    font_ = CreateScaledFont();
    extent_ = SIZE{};
    for (const auto& [child, design] : designBounds_) {
        const RECT bounds = Scaled(design, dpi_);
        SetWindowPos(child, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                     bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        extent_.cx = std::max(extent_.cx, bounds.right);
        extent_.cy = std::max(extent_.cy, bounds.bottom);
    }
    if (previousFont != nullptr)
        DeleteObject(previousFont);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateScrollBars();
}

TForm::~TForm()
{
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    if (font_ != nullptr)
        DeleteObject(font_);
}

void TForm::BindClick(int id, std::function<void()> handler)
{
    clickHandlers_[id] = std::move(handler);
}

bool TForm::TranslateFormKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || !IsChild(handle_, message.hwnd))
        return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (message.wParam == VK_TAB && !control && !alt) {
        const bool backwards = GetKeyState(VK_SHIFT) < 0;
        if (HWND next = GetNextDlgTabItem(handle_, GetFocus(), backwards ? TRUE : FALSE))
            SetFocus(next);
        return true;
    }
    if (message.wParam == VK_RETURN && !control && !alt && IsPushButton(message.hwnd)) {
        SendMessageW(message.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

void TForm::PaintNow()
{
    RedrawWindow(handle_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    // A look at the queue that takes nothing from it: a windowing system that sends
    // drawing on its own schedule (Wine's, to the X server) sends it now, and a closed
    // dialog leaves the screen.
    MSG message;
    PeekMessageW(&message, handle_, WM_NULL, WM_NULL, PM_NOREMOVE);
}

void TForm::DrawAgain()
{
    RedrawWindow(handle_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Wine sends what is drawn to the X server as each drawing ends, the program not
    // being idle.
    GdiFlush();
    // A question that handles nothing. Wine turns the X server's keys, clicks and moves
    // into queued messages only when the program calls into its message functions:
    // asked now, they are queued as they come, for the caller to drop, and the
    // pointer's moves show the cursor set for the window.
    GetQueueStatus(QS_INPUT);
}

void TForm::StayDrawnUntil(std::chrono::steady_clock::time_point end)
{
    constexpr std::chrono::milliseconds tick{100};
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        std::this_thread::sleep_until(std::min(end, now + tick));
        DrawAgain();
    }
}

void TForm::ShowFailure(std::string_view text) const noexcept
{
    ::ShowFailure(title_, handle_, text);
}

LRESULT CALLBACK TForm::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm*>(creation->lpCreateParams);
        form->handle_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Closed by the user: the form outlives its window and must not destroy it again.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return form->HandleMessage(message, wParam, lParam);
    } catch (...) {
        ::ShowFailure(form->title_, form->handle_, std::current_exception());
        return 0;
    }
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
            const auto handler = clickHandlers_.find(LOWORD(wParam));
            if (handler != clickHandlers_.end())
                handler->second();
            return 0;
        }
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus != nullptr && IsChild(handle_, focus))
                lastFocus_ = focus;
        } else if (HIWORD(wParam) == 0) { // not minimised
            HWND focus = lastFocus_ != nullptr && IsWindow(lastFocus_)
                    ? lastFocus_
                    : GetNextDlgTabItem(handle_, nullptr, FALSE);
            SetFocus(focus);
        }
        return 0;
    case WM_SETFOCUS:
        if (lastFocus_ != nullptr && IsWindow(lastFocus_))
            SetFocus(lastFocus_);
        return 0;
    case WM_CTLCOLORSTATIC: {
        // A read-only memo keeps the colour of the editable ones.
        auto control = reinterpret_cast<HWND>(lParam);
        if (IsReadOnlyEdit(control)) {
            auto context = reinterpret_cast<HDC>(wParam);
            SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(context, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    }
    case DpiChanged:
        // Moved to a screen of another resolution: the size Windows suggests, and the
        // layout and font at the new resolution.
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SYSCOMMAND:
        // The program is minimised as a whole, to its task-bar entry.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            if (HWND owner = GetWindow(handle_, GW_OWNER)) {
                SendMessageW(owner, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                return 0;
            }
        }
        break;
    case WM_SIZE:
        UpdateScrollBars();
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        GetScrollInfo(handle_, bar, &info);
        ScrollTo(bar, ScrollPositionAfter(LOWORD(wParam), info));
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TForm::UpdateScrollBars()
{
    // Twice: showing one bar takes room from the other direction.
    for (int pass = 0; pass < 2; ++pass) {
        RECT client{};
        GetClientRect(handle_, &client);
        const LONG extents[] = {extent_.cx, extent_.cy};
        const LONG pages[] = {client.right, client.bottom};
        for (int bar : {SB_HORZ, SB_VERT}) {
            SCROLLINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMin = 0;
            info.nMax = static_cast<int>(extents[bar]) - 1;
            info.nPage = static_cast<UINT>(std::max<LONG>(pages[bar], 0));
            SetScrollInfo(handle_, bar, &info, TRUE);
            // A grown window shows what was scrolled away again.
            const int farthest = std::max(0, static_cast<int>(extents[bar] - pages[bar]));
            const int now = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
            if (now > farthest)
                ScrollTo(bar, farthest);
        }
    }
}

void TForm::ScrollTo(int bar, int position)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    const int farthest = std::max(0, info.nMax + 1 - static_cast<int>(info.nPage));
    position = std::clamp(position, 0, farthest);
    LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
    const int by = position - static_cast<int>(scrolled);
    if (by == 0)
        return;
    scrolled = position;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(handle_, bar, &info, TRUE);
    ScrollWindowEx(handle_, bar == SB_HORZ ? -by : 0, bar == SB_VERT ? -by : 0, nullptr, nullptr,
                   nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}
