// octets-convert LISTE IMAGE: the conversion for scripts and build systems.

#include "cli/ConvertCommand.h"

#include <vector>

// The arguments as UTF-16, so that no name passes through the ANSI code page.
int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::filesystem::path> arguments(argv + 1, argv + argc);
    return RunConvertCommand(arguments);
}
