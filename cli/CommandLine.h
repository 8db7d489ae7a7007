#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// What the command line of octets-convert asks for, read as GNU programs read theirs:
// options and operands in any order, "--" ending the options, "-" an operand, a long
// option abbreviated as long as it stays unambiguous ("--vers"), and an option's value
// after "=" or as the next argument ("--format=c", "--format c").
struct TCommandLine {
    enum class TAction { Convert, ToList, Help, Version, UsageError };
    // How the image is written: its bytes, or a text that holds them.
    enum class TFormat { Bin, C, IntelHex, SRecord };

    TAction action = TAction::UsageError;
    // For Convert and ToList: what is read and what is written; "-" is standard input for
    // the one read, standard output for the one written.
    std::filesystem::path list;
    std::filesystem::path image;
    std::string usageError; // for UsageError, the message
    // For Convert: the format, the C identifier of --name (empty when left out) and the
    // address of the first byte, for Intel HEX and S-records.
    TFormat format = TFormat::Bin;
    std::string name;
    std::uint32_t address = 0;
};

// Reads `arguments`, the program's name left out. --to-list (or -r) anywhere asks for
// ToList: the image, then the list, which is standard output when left out. The first of --help and
// --version wins, unless an unknown option stands before it. --format goes only with a
// conversion to an image, --name only with the format c, --address only with ihex and
// srec; a --name that is no C identifier and an --address that is no value of the
// list's syntax from 0 on are usage errors.
TCommandLine ReadCommandLine(std::span<const std::filesystem::path> arguments);

// The name under which "-" stands for a standard stream.
inline const std::filesystem::path StandardStreamName = "-";

// An argument as a message shows it: every byte visible, whatever the platform's
// encoding of names.
std::string ShownArgument(const std::filesystem::path& argument);
