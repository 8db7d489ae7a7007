#include "ConvertCommand.h"

#include "ByteImage.h"
#include "CommandLine.h"
#include "CommandTexts.h"
#include "Console.h"
#include "ConvertErrors.h"
#include "ExitStatus.h"
#include "ImageToList.h"
#include "Messages.h"
#include "StandardStreams.h"
#include "ValueList.h"

#include <new>
#include <optional>
#include <string>

namespace {

int Status(TExitStatus status)
{
    return static_cast<int>(status);
}

int Fail(TExitStatus status, const std::string& message)
{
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
        if (IsTerminal(TStandardStream::Output)) {
            return CannotWriteMessage(line.image, Reason::OutputIsTerminal);
        }
    }
    return std::nullopt;
}

void Convert(const TCommandLine& line)
{
    TValueBuffer buffer;
    if (line.list == StandardStreamName) {
        ReadValueListFromStandardInput(line.list, buffer, {});
    } else {
        ReadValueList(line.list, buffer, {});
    }
    if (line.image == StandardStreamName) {
        WriteByteImageToStandardOutput(line.image, buffer);
    } else {
        WriteByteImage(line.image, buffer, {});
    }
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
        return Fail(TExitStatus::WrongList, error.what());
    } catch (const ETooManyValues& error) {
        return Fail(TExitStatus::WrongList, error.what());
    } catch (const EFileError& error) {
        return Fail(TExitStatus::FileError, error.what());
    } catch (const std::bad_alloc&) {
        return Fail(TExitStatus::FileError, std::string(Reason::OutOfMemory));
    }
    return Status(TExitStatus::Success);
}
