#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <vector>

// One component of a window description.
struct TComponentDescription {
    DWORD exStyle = 0;
    DWORD style = 0;
    RECT bounds{};
    int id = 0;
    std::wstring className;
    std::wstring text;
};

// A window description: the window, its font and its components in tab order.
struct TFormDescription {
    DWORD exStyle = 0;
    DWORD style = 0;
    RECT outer{};
    std::wstring className;
    std::wstring caption;
    int pointSize = 0; // no font when 0
    int weight = 0;
    bool italic = false;
    BYTE charset = 0;
    std::wstring typeface;
    std::vector<TComponentDescription> components;
};

// Reads `bytes` as the resource compiler lays out an extended dialog template (a
// DIALOGEX resource), which must start on a 4-byte boundary. The predefined component
// classes given by number become their names (Button, Edit, Static). Throws
// std::runtime_error with a WindowTexts message when the bytes end too soon, are not an
// extended template, describe a menu or a predefined class of another kind.
TFormDescription ReadFormDescription(std::span<const BYTE> bytes);

// The description compiled into `instance` as the dialog resource `templateName`;
// throws std::runtime_error as ReadFormDescription does, or when there is none.
TFormDescription LoadFormDescription(HINSTANCE instance, const wchar_t* templateName);
