/*
 * Reads and writes the process's standard streams, turning a failed system call into an EFileError
 * with the system's reason.
 */
#include "core/StandardStreamAccess.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "core/posix/StreamWrite.h"
#include "core/posix/SystemErrorText.h"

#include <unistd.h>

#include <cerrno>

std::size_t ReadStandardInput(std::span<std::uint8_t> into, const std::filesystem::path& name,
                              TReadFileMessages messages)
{
    for (;;) {
        const ssize_t count = ::read(STDIN_FILENO, into.data(), into.size());
        // May be fewer bytes than `into` holds; 0 for a non-empty `into` means the input ended.
        if (count >= 0) {
            return static_cast<std::size_t>(count);
        }
        if (errno != EINTR) {
            throw EFileError(messages.cannotRead(name, SystemErrorText(errno)));
        }
    }
}

void WriteStandardOutput(TImageBytes bytes, const std::filesystem::path& name)
{
    // Waits without limit while a non-blocking output is full; bytes written before a failure stay
    // written.
    if (const int error = WriteWhereItStands(STDOUT_FILENO, bytes)) {
        throw EFileError(CannotWriteMessage(name, SystemErrorText(error)));
    }
}
