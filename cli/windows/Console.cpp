#include "cli/Console.h"

#include <windows.h>

#include <string>

namespace {

HANDLE Handle(TStandardStream stream)
{
    switch (stream) {
    case TStandardStream::Input:
        return ::GetStdHandle(STD_INPUT_HANDLE);
    case TStandardStream::Output:
        return ::GetStdHandle(STD_OUTPUT_HANDLE);
    case TStandardStream::Error:
        break;
    }
    return ::GetStdHandle(STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle)
{
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

std::wstring Wide(std::string_view text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

} // namespace

bool IsStreamOpen(TStandardStream stream)
{
    // Windows gives a program started without a stream no handle for it. (Wine gives a
    // descriptor its caller closed a handle that fails only when it is used.)
    const HANDLE handle = Handle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool IsTerminal(TStandardStream stream)
{
    return IsConsole(Handle(stream));
}

bool WriteText(TStandardStream stream, std::string_view text)
{
    const HANDLE handle = Handle(stream);
    // A console shows UTF-16 whatever its code page; a file or a pipe gets the UTF-8
    // bytes, as on Linux.
    if (IsConsole(handle)) {
        const std::wstring wide = Wide(text);
        DWORD written = 0;
        return ::WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr)
                != 0;
    }
    while (!text.empty()) {
        DWORD written = 0;
        if (::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)
            == 0) {
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

std::string_view TextLineEnd()
{
    return "\r\n";
}
