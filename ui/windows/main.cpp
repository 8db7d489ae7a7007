#include "ui/windows/Application.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    TApplication application(instance);
    try {
        return application.Run(showCommand);
    } catch (...) {
        // The window could not be built: nothing can go on without it.
        application.ShowFailure(std::current_exception());
        return 1;
    }
}
