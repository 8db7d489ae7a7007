#pragma once

#include <string>
#include <string_view>

// Every text of octets-convert that the core does not give, in French. Errors are
// written as "octets-convert: <message>", without a final period, as command-line
// programs write them.

inline constexpr std::string_view ProgramName = "octets-convert";

// What --help writes: the synopsis, what the program does, its options, its exit
// statuses.
std::string HelpText();

// What --version writes: name, version, copyright and licence.
std::string VersionText();

// The line after a usage error: "Saisissez « octets-convert --help » pour plus
// d'informations.".
std::string TryHelpText();

// Usage errors.
std::string UnknownOptionMessage(std::string_view shownOption);
std::string MissingOperandsMessage();
std::string MissingImageMessage(std::string_view shownList);
std::string MissingImageToReadMessage();
std::string ExtraOperandMessage(std::string_view shownOperand);
