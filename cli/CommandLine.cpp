/*
 * Turns the program's arguments into a TCommandLine that holds either an action with its paths or
 * a usage error with its message. ReadCommandLine scans the arguments once, collecting operands
 * and raw option values, then chooses the action from them, and last lets TakeValues check the
 * values against it. Options may therefore stand before or after the operands, and a wrong number
 * of operands is reported ahead of a bad option value. Help and version return during the scan, so
 * arguments after them are not examined.
 */
#include "cli/CommandLine.h"

#include "cli/CIdentifier.h"
#include "cli/CommandTexts.h"
#include "core/NumberSyntax.h"
#include "core/VisibleText.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// An argument's bytes, UTF-8 on Windows too.
std::string Utf8(const std::filesystem::path& argument)
{
    const std::u8string text = argument.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

// Whether `text` names the long option `option`, whole or abbreviated to at least its
// first letter after "--".
bool NamesOption(std::string_view text, std::string_view option)
{
    // One letter is enough because the long options all start with different ones: "--f" is
    // "--format". A new option sharing a first letter would make such short forms ambiguous. The
    // minimum of three characters keeps a bare "--" from matching everything.
    return text.size() >= 3 && text.size() <= option.size() && option.starts_with(text);
}

bool NamesOption(const std::filesystem::path& argument, std::string_view option)
{
    return NamesOption(std::string_view(Utf8(argument)), option);
}

bool IsOption(const std::filesystem::path& argument)
{
    // A lone "-" is not an option but an operand.
    const auto& text = argument.native();
    return text.size() > 1 && text[0] == '-';
}

TCommandLine Action(TCommandLine::TAction action, std::filesystem::path list = {},
                    std::filesystem::path image = {})
{
    TCommandLine line;
    line.action = action;
    line.list = std::move(list);
    line.image = std::move(image);
    return line;
}

TCommandLine UsageError(std::string message)
{
    TCommandLine line = Action(TCommandLine::TAction::UsageError);
    line.usageError = std::move(message);
    return line;
}

std::optional<TCommandLine::TFormat> FormatNamed(std::string_view name)
{
    using TFormat = TCommandLine::TFormat;
    for (const auto& [known, format] :
         {std::pair{"bin", TFormat::Bin}, std::pair{"c", TFormat::C},
          std::pair{"ihex", TFormat::IntelHex}, std::pair{"srec", TFormat::SRecord}}) {
        // Format names must be given whole and in lower case: "srec" matches, "SREC" and "s" do
        // not.
        if (name == known) {
            return format;
        }
    }
    return std::nullopt;
}

// The options that take a value, each given at most once that counts: the last.
struct TValueOptions {
    // Unset means the option was not given; "--format=" sets an empty string, which is then
    // refused as an unknown format.
    std::optional<std::string> format;
    std::optional<std::string> name;
    std::optional<std::string> address;
};

// Checks the values of `options` against each other and against the action, and puts
// them into `line`; the usage error's message otherwise.
std::optional<std::string> TakeValues(const TValueOptions& options, TCommandLine& line)
{
    using TFormat = TCommandLine::TFormat;
    // The format has to be settled first, because the checks of the name and the address below
    // depend on line.format.
    if (options.format) {
        if (line.action == TCommandLine::TAction::ToList) {
            return OptionNotWithToListMessage("--format");
        }
        const auto format = FormatNamed(*options.format);
        if (!format) {
            return UnknownFormatMessage(VisibleText(*options.format));
        }
        line.format = *format;
    }
    if (options.name) {
        if (line.format != TFormat::C) {
            return NameOnlyWithCMessage();
        }
        if (!IsCIdentifier(*options.name)) {
            return NotAnIdentifierMessage(VisibleText(*options.name));
        }
        if (IsReservedWord(*options.name)) {
            // The text equals a keyword here, so it is plain ASCII and can be shown without
            // VisibleText.
            return ReservedWordMessage(*options.name);
        }
        line.name = *options.name;
    }
    if (options.address) {
        if (line.format != TFormat::IntelHex && line.format != TFormat::SRecord) {
            return AddressOnlyWithRecordsMessage();
        }
        const auto address = ParseNumber(*options.address);
        // Negative numbers must be refused before the cast, which would turn -1 into 4294967295.
        if (!address || *address < 0) {
            return WrongAddressMessage(VisibleText(*options.address));
        }
        line.address = static_cast<std::uint32_t>(*address);
    }
    return std::nullopt;
}

} // namespace

std::string ShownArgument(const std::filesystem::path& argument)
{
    return VisibleText(Utf8(argument));
}

TCommandLine ReadCommandLine(std::span<const std::filesystem::path> arguments)
{
    std::vector<std::filesystem::path> operands;
    bool optionsEnded = false;
    bool toList = false;
    TValueOptions values;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
        // After "--" even an argument such as "-x" is an operand, which is how a file of that name
        // can be given.
        if (optionsEnded || !IsOption(*argument)) {
            operands.push_back(*argument);
            continue;
        }
        if (*argument == "--") {
            optionsEnded = true;
            continue;
        }
        // An option that takes a value: "--option=value", or the next argument.
        const std::string text = Utf8(*argument);
        const std::size_t equals = text.find('=');
        // Without "=" the position is npos and substr keeps the whole text. Otherwise the first
        // "=" splits it: "--name=a=b" has the option "--name" and the value "a=b".
        const std::string_view spelled = std::string_view(text).substr(0, equals);
        std::optional<std::string>* value = nullptr;
        std::string_view option;
        for (const auto& [known, slot] :
             {std::pair{"--format", &values.format}, std::pair{"--name", &values.name},
              std::pair{"--address", &values.address}}) {
            if (NamesOption(spelled, known)) {
                option = known;
                value = slot;
            }
        }
        if (value) {
            // The next argument is taken as the value whatever it looks like, so "--name -r" gives
            // the name "-r" and does not ask for a list. Advancing the iterator keeps the loop
            // from reading that argument again. A repeated option overwrites the earlier value.
            if (equals != std::string::npos) {
                *value = text.substr(equals + 1);
            } else if (std::next(argument) != arguments.end()) {
                *value = Utf8(*++argument);
            } else {
                return UsageError(MissingOptionValueMessage(option));
            }
        } else if (*argument == "-r" || NamesOption(*argument, "--to-list")) {
            // Options without a value are compared with the whole argument, so "--to-list=x"
            // matches none of them and ends as an unknown option.
            toList = true;
        } else if (NamesOption(*argument, "--help")) {
            return Action(TCommandLine::TAction::Help);
        } else if (NamesOption(*argument, "--version")) {
            return Action(TCommandLine::TAction::Version);
        } else {
            return UsageError(UnknownOptionMessage(ShownArgument(*argument)));
        }
    }
    TCommandLine line;
    if (toList) {
        if (operands.empty()) {
            return UsageError(MissingImageToReadMessage());
        }
        if (operands.size() > 2) {
            // The first operand too many is the one named in the message.
            return UsageError(ExtraOperandMessage(ShownArgument(operands[2])));
        }
        // Here the image comes first and the list second, the reverse of a conversion, so the
        // operands are swapped to fit Action's parameters. With "-r a.bin" the image is a.bin and
        // the list is StandardStreamName.
        line = Action(TCommandLine::TAction::ToList,
                      operands.size() == 2 ? operands[1] : StandardStreamName, operands[0]);
    } else {
        if (operands.empty()) {
            return UsageError(MissingOperandsMessage());
        }
        if (operands.size() == 1) {
            return UsageError(MissingImageMessage(ShownArgument(operands[0])));
        }
        if (operands.size() > 2) {
            return UsageError(ExtraOperandMessage(ShownArgument(operands[2])));
        }
        line = Action(TCommandLine::TAction::Convert, operands[0], operands[1]);
    }
    // TakeValues may have filled part of the line before it finds a problem; UsageError starts a
    // new one, so none of that reaches the caller.
    if (const auto problem = TakeValues(values, line)) {
        return UsageError(*problem);
    }
    return line;
}
