// Lists the windows on the Windows desktop as a test reads them, one JSON object a
// line: every visible top-level window and all its descendants, each with its class,
// id, text, outer rectangle, client area, styles, owner, process, and whether it holds
// the focus, the activation or the mouse capture of its thread, a check box's state, and
// the value its window procedure keeps with it (a task-bar button of Wine's keeps the
// window it stands for). Rectangles are in the screen's own pixels, whatever its
// resolution. Run under
// the same Wine as the program it looks at; the test drives the program with xdotool meanwhile.
//   WindowReader.exe
// Texts are read with WM_GETTEXT, bounded: a window whose thread does not answer
// within a second (the program pausing) shows "busy": true and no text.
//   WindowReader.exe --accessible-names
// adds each window's name as a screen reader in another process hears it
// ("accessibleName", null when there is none): AccessibleObjectFromWindow, then
// get_accName. It waits for the program's answer, so not while it pauses.

#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

std::string Json(const std::wstring& text)
{
    std::string quoted = "\"";
    for (const char c : Utf8(text)) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string Handle(HWND window)
{
    char text[24];
    std::snprintf(text, sizeof text, "\"%p\"", static_cast<void*>(window));
    return text;
}

// Written at once: at -O3 (Release), GCC 12 takes a chain of string + for an overlapping
// copy (-Wrestrict, GCC bug 105651) and the build fails on it.
std::string Rectangle(const RECT& rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "[%ld,%ld,%ld,%ld]", rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    return text;
}

bool readAccessibleNames = false;

// The name a screen reader gets for the window's client area. The interface id by
// __uuidof: MinGW-w64's oleacc import library gives IID_IAccessible as a function's
// address, and every window then answers E_NOINTERFACE.
std::string AccessibleName(HWND window)
{
    IAccessible* accessible = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                          __uuidof(IAccessible),
                                          reinterpret_cast<void**>(&accessible))))
        return "null";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    const HRESULT got = accessible->get_accName(self, &name);
    accessible->Release();
    std::string json = "null";
    if (got == S_OK && name != nullptr)
        json = Json(std::wstring(name, SysStringLen(name)));
    SysFreeString(name);
    return json;
}

void Print(HWND window, int depth)
{
    wchar_t className[256]{};
    GetClassNameW(window, className, 256);

    std::wstring text;
    bool busy = false;
    DWORD_PTR length = 0;
    if (SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &length)) {
        std::vector<wchar_t> buffer(length + 1);
        DWORD_PTR copied = 0;
        if (SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(),
                                reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG, 1000,
                                &copied))
            text.assign(buffer.data(), copied);
        else
            busy = true;
    } else {
        busy = true;
    }

    // A check box's state; -1 for anything else or no answer.
    DWORD_PTR checked = static_cast<DWORD_PTR>(-1);
    if (_wcsicmp(className, L"Button") == 0
        && !SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 1000, &checked))
        checked = static_cast<DWORD_PTR>(-1);

    RECT outer{};
    GetWindowRect(window, &outer);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);

    DWORD process = 0;
    const DWORD thread = GetWindowThreadProcessId(window, &process);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(thread, &info);

    std::printf(
            "{\"hwnd\":%s,\"depth\":%d,\"parent\":%s,\"owner\":%s,\"pid\":%lu,\"class\":%s,"
            "\"id\":%ld,\"text\":%s,\"busy\":%s,\"rect\":%s,\"client\":%s,\"style\":%lu,"
            "\"exstyle\":%lu,\"visible\":%s,\"enabled\":%s,\"focus\":%s,\"active\":%s,"
            "\"capture\":%s,\"checked\":%ld,\"userdata\":%s%s}\n",
            Handle(window).c_str(), depth, Handle(GetAncestor(window, GA_PARENT)).c_str(),
            Handle(GetWindow(window, GW_OWNER)).c_str(), process, Json(className).c_str(),
            static_cast<long>(GetWindowLongPtrW(window, GWLP_ID)), Json(text).c_str(),
            busy ? "true" : "false", Rectangle(outer).c_str(), Rectangle(client).c_str(),
            static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)),
            static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)),
            IsWindowVisible(window) ? "true" : "false", IsWindowEnabled(window) ? "true" : "false",
            info.hwndFocus == window ? "true" : "false",
            info.hwndActive == window ? "true" : "false",
            info.hwndCapture == window ? "true" : "false", static_cast<long>(checked),
            Handle(reinterpret_cast<HWND>(GetWindowLongPtrW(window, GWLP_USERDATA))).c_str(),
            readAccessibleNames ? (",\"accessibleName\":" + AccessibleName(window)).c_str() : "");
}

void PrintTree(HWND window, int depth)
{
    Print(window, depth);
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
        PrintTree(child, depth + 1);
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM)
{
    if (IsWindowVisible(window))
        PrintTree(window, 0);
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    // Aware of the screen's resolution, so that no rectangle is scaled back to 96 dots
    // per inch on the way.
    SetProcessDPIAware();
    readAccessibleNames = argc > 1 && std::strcmp(argv[1], "--accessible-names") == 0;
    // An object handed over from another process needs COM, as in a screen reader.
    if (readAccessibleNames && FAILED(CoInitialize(nullptr)))
        return 1;
    EnumWindows(PrintTopLevel, 0);
    std::fflush(stdout);
    if (readAccessibleNames)
        CoUninitialize();
    return 0;
}
