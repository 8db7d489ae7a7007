/*
 * Probes ntdll for Wine's marker export on the first call, then reuses the answer.
 */
#include "core/windows/UnderWine.h"

#include <windows.h>

bool UnderWine()
{
    static const bool wine = [] {
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}
