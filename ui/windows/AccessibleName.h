#pragma once

#include <windows.h>

#include <string>

// Gives the component `control` the name screen readers announce for it (Microsoft
// Active Accessibility's accName, which UI Automation passes on). The system's own
// description of the component answers everything else. Needs COM on the thread.
void SetAccessibleName(HWND control, const std::wstring& name);
