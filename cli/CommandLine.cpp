/*
 * Turns the program's arguments into one TCommandLine. A single pass sorts them into options and
 * operands, and returns at once for help, version or an unknown option. The operands are counted
 * only after the pass, because --to-list may stand behind them and changes both their meaning and
 * how many are required.
 */
#include "CommandLine.h"

#include "CommandTexts.h"
#include "VisibleText.h"

#include <utility>
#include <vector>

namespace {

// An argument as a message shows it: every byte visible, whatever the platform's
// encoding of names.
std::string Shown(const std::filesystem::path& argument)
{
    const std::u8string text = argument.u8string();
    return VisibleText(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

// Whether `argument` names the long option `option`, whole or abbreviated to at least
// its first letter after "--".
bool NamesOption(const std::filesystem::path& argument, std::string_view option)
{
    const auto& text = argument.native();
    // Three characters are "--" and one letter, the shortest form accepted: "--v" names --version,
    // while "--versions" is longer than the option and fails.
    if (text.size() < 3 || text.size() > option.size()) {
        return false;
    }
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] != static_cast<unsigned char>(option[index])) {
            return false;
        }
    }
    return true;
}

bool IsOption(const std::filesystem::path& argument)
{
    const auto& text = argument.native();
    // A lone "-" has size 1 and so counts as an operand, the name of a standard stream.
    return text.size() > 1 && text[0] == '-';
}

TCommandLine UsageError(std::string message)
{
    TCommandLine line;
    line.action = TCommandLine::TAction::UsageError;
    line.usageError = std::move(message);
    return line;
}

} // namespace

TCommandLine ReadCommandLine(std::span<const std::filesystem::path> arguments)
{
    std::vector<std::filesystem::path> operands;
    bool optionsEnded = false;
    bool toList = false;
    for (const std::filesystem::path& argument : arguments) {
        if (optionsEnded || !IsOption(argument)) {
            operands.push_back(argument);
        } else if (argument == "--") {
            // Later arguments are operands whatever they look like: after "--", "-r" is a file
            // name, and so is a second "--".
            optionsEnded = true;
        } else if (argument == "-r" || NamesOption(argument, "--to-list")) {
            toList = true;
        } else if (NamesOption(argument, "--help")) {
            // Returning here leaves the rest unread, so neither a later unknown option nor a wrong
            // number of operands matters.
            return {TCommandLine::TAction::Help, {}, {}, {}};
        } else if (NamesOption(argument, "--version")) {
            return {TCommandLine::TAction::Version, {}, {}, {}};
        } else {
            return UsageError(UnknownOptionMessage(Shown(argument)));
        }
    }
    if (toList) {
        if (operands.empty()) {
            return UsageError(MissingImageToReadMessage());
        }
        if (operands.size() > 2) {
            return UsageError(ExtraOperandMessage(Shown(operands[2])));
        }
        // The fields are filled in declaration order, list before image, while the operands come
        // the other way round: "-r a.bin" gives list "-" and image "a.bin".
        return {TCommandLine::TAction::ToList,
                operands.size() == 2 ? operands[1] : StandardStreamName,
                operands[0],
                {}};
    }
    if (operands.empty()) {
        return UsageError(MissingOperandsMessage());
    }
    if (operands.size() == 1) {
        return UsageError(MissingImageMessage(Shown(operands[0])));
    }
    if (operands.size() > 2) {
        return UsageError(ExtraOperandMessage(Shown(operands[2])));
    }
    return {TCommandLine::TAction::Convert, operands[0], operands[1], {}};
}
