#pragma once

#include <filesystem>
#include <span>
#include <string>

// What the command line of octets-convert asks for, read as GNU programs read theirs:
// options and operands in any order, "--" ending the options, "-" an operand, and a long
// option abbreviated as long as it stays unambiguous ("--vers").
struct TCommandLine {
    enum class TAction { Convert, Help, Version, UsageError };

    TAction action = TAction::UsageError;
    std::filesystem::path list;  // for Convert; "-" is standard input
    std::filesystem::path image; // for Convert; "-" is standard output
    std::string usageError;      // for UsageError, the message
};

// Reads `arguments`, the program's name left out. The first of --help and --version
// wins, unless an unknown option stands before it.
TCommandLine ReadCommandLine(std::span<const std::filesystem::path> arguments);

// The name under which "-" stands for a standard stream.
inline const std::filesystem::path StandardStreamName = "-";
