#pragma once

#include "core/TextPosition.h"

#include <cstdint>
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
std::string MissingOptionValueMessage(std::string_view option);
std::string OptionNotWithToListMessage(std::string_view option);
std::string UnknownFormatMessage(std::string_view shownFormat);
std::string NameOnlyWithCMessage();
std::string NotAnIdentifierMessage(std::string_view shownName);
std::string ReservedWordMessage(std::string_view name);
std::string AddressOnlyWithRecordsMessage();
std::string WrongAddressMessage(std::string_view shownAddress);
// An image that Intel HEX or S-records cannot address whole, found once the list is
// read: a usage error all the same.
std::string BeyondAddressSpaceMessage(std::uint32_t address, std::size_t size);

// Where a list's failure stands, as compilers say it for editors to jump to:
// "<list>:<line>:<column>: <message>".
std::string AtPlaceMessage(std::string_view shownList, TTextPosition position,
                           std::string_view message);

// The message for the first value too many, after its place, which names the list:
// "la liste contient plus de 5000 valeurs".
std::string TooManyValuesAtPlaceMessage();
