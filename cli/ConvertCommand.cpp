#include "cli/ConvertCommand.h"

#include "cli/CIdentifier.h"
#include "cli/CommandLine.h"
#include "cli/CommandTexts.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/ImageEncodings.h"
#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ImageFile.h"
#include "core/ImageToList.h"
#include "core/Messages.h"
#include "core/StandardStreamAccess.h"
#include "core/StandardStreams.h"
#include "core/ValueList.h"

#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// A command line found wrong only once the list is read: an image too large for the
// addresses asked for.
class ELateUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int Status(TExitStatus status)
{
    return static_cast<int>(status);
}

int Fail(TExitStatus status, const std::string& message)
{
    // The result of the write is ignored: the returned status tells of the failure even when
    // standard error is closed.
    WriteText(TStandardStream::Error, std::string(ProgramName) + ": " + message + "\n");
    return Status(status);
}

// Why "-" cannot stand for the stream it names, before anything is read: a caller who
// closed standard output or left it on the terminal learns it without typing a list.
std::optional<std::string> StreamProblem(const TCommandLine& line)
{
    if (line.action == TCommandLine::TAction::ToList) {
        // A list is text: a terminal shows it well.
        if (line.image == StandardStreamName && !IsStreamOpen(TStandardStream::Input)) {
            return CannotOpenImageMessage(line.image, Reason::InputNotOpen);
        }
        if (line.list == StandardStreamName && !IsStreamOpen(TStandardStream::Output)) {
            return CannotWriteMessage(line.list, Reason::OutputNotOpen);
        }
        return std::nullopt;
    }
    if (line.list == StandardStreamName && !IsStreamOpen(TStandardStream::Input)) {
        return CannotOpenListMessage(line.list, Reason::InputNotOpen);
    }
    if (line.image == StandardStreamName) {
        if (!IsStreamOpen(TStandardStream::Output)) {
            return CannotWriteMessage(line.image, Reason::OutputNotOpen);
        }
        // The text formats show well on a terminal; bytes do not.
        if (line.format == TCommandLine::TFormat::Bin && IsTerminal(TStandardStream::Output)) {
            return CannotWriteMessage(line.image, Reason::OutputIsTerminal);
        }
    }
    return std::nullopt;
}

// The image in the text format the command line asks for.
std::string ImageText(const TCommandLine& line, TImageView bytes)
{
    using TFormat = TCommandLine::TFormat;
    if (line.format == TFormat::C) {
        const std::string name = line.name.empty() ? IdentifierForOutput(line.image) : line.name;
        return CSourceText(bytes, name, TextLineEnd());
    }
    if (!FitsAddressSpace(line.address, bytes.size())) {
        throw ELateUsageError(BeyondAddressSpaceMessage(line.address, bytes.size()));
    }
    if (line.format == TFormat::IntelHex) {
        return IntelHexText(bytes, line.address, TextLineEnd());
    }
    const std::u8string header = line.image == StandardStreamName
            ? line.image.u8string()
            : line.image.filename().u8string();
    return SRecordText(
            bytes, line.address,
            std::string_view(reinterpret_cast<const char*>(header.data()), header.size()),
            TextLineEnd());
}

void Convert(const TCommandLine& line)
{
    TValueBuffer buffer;
    if (line.list == StandardStreamName) {
        ReadValueListFromStandardInput(line.list, buffer, {});
    } else {
        ReadValueList(line.list, buffer, {});
    }
    if (line.format == TCommandLine::TFormat::Bin) {
        if (line.image == StandardStreamName) {
            WriteByteImageToStandardOutput(line.image, buffer);
        } else {
            WriteByteImage(line.image, buffer, {});
        }
        return;
    }
    // A text goes through the image's own writer, with all its promises.
    const std::string text =
            ImageText(line, {buffer.values.data(), static_cast<std::size_t>(buffer.count)});
    const TImageBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (line.image == StandardStreamName) {
        WriteStandardOutput(bytes, line.image);
    } else {
        WriteImageFile(line.image, bytes);
    }
}

// A failure of the list, at its place in the list where it has one.
std::string ListErrorMessage(const TCommandLine& line, const EListError& error,
                             std::string_view placedMessage)
{
    if (!error.Position()) {
        return error.what();
    }
    return AtPlaceMessage(ShownArgument(line.list), *error.Position(), placedMessage);
}

// The image is read whole before the list is written, so the list may replace it.
void ConvertToList(const TCommandLine& line)
{
    TValueBuffer buffer;
    if (line.image == StandardStreamName) {
        ReadByteImageFromStandardInput(line.image, buffer);
    } else {
        ReadByteImage(line.image, buffer);
    }
    if (line.list == StandardStreamName) {
        WriteValueListToStandardOutput(line.list, buffer, TextLineEnd());
    } else {
        WriteValueList(line.list, buffer, TextLineEnd());
    }
}

int Answer(const std::string& text)
{
    // Here the text is the whole result, so failing to write it is a file error and not a success.
    return Status(WriteText(TStandardStream::Output, text) ? TExitStatus::Success
                                                           : TExitStatus::FileError);
}

} // namespace

int RunConvertCommand(std::span<const std::filesystem::path> arguments)
{
    const TCommandLine line = ReadCommandLine(arguments);
    switch (line.action) {
    case TCommandLine::TAction::Help:
        return Answer(HelpText());
    case TCommandLine::TAction::Version:
        return Answer(VersionText());
    case TCommandLine::TAction::UsageError:
        return Fail(TExitStatus::Usage, line.usageError + "\n" + TryHelpText());
    case TCommandLine::TAction::Convert:
    case TCommandLine::TAction::ToList:
        break;
    }
    if (const auto problem = StreamProblem(line)) {
        return Fail(TExitStatus::FileError, *problem);
    }
    try {
        if (line.action == TCommandLine::TAction::ToList) {
            ConvertToList(line);
        } else {
            Convert(line);
        }
    } catch (const EConvertError& error) {
        return Fail(TExitStatus::WrongList, ListErrorMessage(line, error, error.what()));
    } catch (const ETooManyValues& error) {
        return Fail(TExitStatus::WrongList,
                    ListErrorMessage(line, error, TooManyValuesAtPlaceMessage()));
    } catch (const ELateUsageError& error) {
        return Fail(TExitStatus::Usage, error.what());
    } catch (const EFileError& error) {
        return Fail(TExitStatus::FileError, error.what());
    } catch (const std::bad_alloc&) {
        return Fail(TExitStatus::FileError, std::string(Reason::OutOfMemory));
    }
    return Status(TExitStatus::Success);
}
