// octets-convert LISTE IMAGE: the conversion for scripts and build systems.

#include "cli/ConvertCommand.h"

#include <csignal>
#include <vector>

int main(int argc, char** argv)
{
    // A file size limit and a reader that went away are failures to write, reported
    // like any other, not signals that end the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Names are bytes on Linux: each argument is taken as it stands.
    const std::vector<std::filesystem::path> arguments(argv + 1, argv + argc);
    return RunConvertCommand(arguments);
}
