#pragma once

#include <filesystem>
#include <span>
#include <string>

// What the command line of octets-convert asks for, read as GNU programs read theirs:
// options and operands in any order, "--" ending the options, "-" an operand, and a long
// option abbreviated as long as it stays unambiguous ("--vers").
struct TCommandLine {
    enum class TAction { Convert, ToList, Help, Version, UsageError };

    TAction action = TAction::UsageError;
    // For Convert and ToList: what is read and what is written; "-" is standard input for
    // the one read, standard output for the one written.
    std::filesystem::path list;
    std::filesystem::path image;
    std::string usageError; // for UsageError, the message
};

// Reads `arguments`, the program's name left out. --to-list (or -r) anywhere asks for
// ToList: the image, then the list, which is standard output when left out. The first of --help and
// --version wins, unless an unknown option stands before it.
TCommandLine ReadCommandLine(std::span<const std::filesystem::path> arguments);

// The name under which "-" stands for a standard stream.
inline const std::filesystem::path StandardStreamName = "-";
