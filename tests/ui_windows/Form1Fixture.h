#pragma once

#include "ui/Form1FrontEnd.h"
#include "ui/windows/Application.h"
#include "ui/windows/Unit1.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

// The text a window shows, as the system gives it.
inline std::wstring TextOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The program's application, with Form1 shown and its front end, for each test.
class TForm1Test : public testing::Test {
protected:
    TForm1Test() { ShowWindow(form1.Handle(), SW_SHOWNORMAL); }

    TApplication application{GetModuleHandleW(nullptr)};
    TForm1 form1{application.FormOwner()};
    TForm1FrontEnd frontEnd{form1};
};
