#include "core/posix/SystemErrorText.h"

#include "core/ConvertErrors.h"
#include "core/Messages.h"

#include <cerrno>
#include <string_view>

namespace {

struct TErrorReason {
    int error;
    std::string_view reason;
};

// Every error code a user can meet when a list is read or an image written, with its
// words; any other reads "erreur système <code>".
constexpr TErrorReason ErrorReasons[] = {
        {ENOENT, Reason::NotFound},
        {EACCES, Reason::AccessDenied},
        {EPERM, Reason::AccessDenied},
        {EISDIR, Reason::IsAFolder},
        {ENOTDIR, Reason::PathPartNotAFolder},
        {ENAMETOOLONG, Reason::NameTooLong},
        {ELOOP, Reason::TooManyLinks},
        {ENOSPC, Reason::DiskFull},
        {EDQUOT, Reason::QuotaExceeded},
        {EFBIG, Reason::FileTooLarge},
        {EROFS, Reason::ReadOnlyFileSystem},
        {EIO, Reason::DiskError},
        {ENXIO, Reason::NoReaderOrDevice},
        {ENODEV, Reason::NoReaderOrDevice},
        {EPIPE, Reason::ReaderStopped},
        {EBUSY, Reason::FileBusy},
        {ETXTBSY, Reason::FileBusy},
        // An open that would have to wait for another program's lease on the file.
        {EWOULDBLOCK, Reason::InUse},
        // Files that can only be read or written as a stream, as some of /proc.
        {ESPIPE, Reason::NotARegularFile},
        {EILSEQ, Reason::InvalidName},
        {EMFILE, Reason::TooManyOpenFiles},
        {ENFILE, Reason::TooManyOpenFiles},
        {ENOMEM, Reason::OutOfMemory},
        // A value the file does not take, as a number that /proc refuses.
        {EINVAL, Reason::Refused},
        {ERANGE, Reason::Refused},
        {EOPNOTSUPP, Reason::NotSupported}, // ENOTSUP too, the same code on Linux
        {ENOSYS, Reason::NotSupported},
        {ENOTTY, Reason::NotSupported},
        {EXDEV, Reason::OtherFileSystem},
        {EMLINK, Reason::TooManyHardLinks},
        {EEXIST, Reason::NameTaken},
        {ENOTEMPTY, Reason::FolderNotEmpty},
        {EINTR, Reason::Interrupted},
        {ECANCELED, Reason::Interrupted},
        {ETIMEDOUT, Reason::TimedOut},
        // Files on a network file system or in a FUSE mount whose server went away.
        {ENOTCONN, Reason::ServerLost},
        {ECONNABORTED, Reason::ServerLost},
        {ECONNRESET, Reason::ServerLost},
        {ECONNREFUSED, Reason::ServerLost},
        {EHOSTDOWN, Reason::ServerLost},
        {EHOSTUNREACH, Reason::ServerLost},
        {ENETDOWN, Reason::ServerLost},
        {ENETUNREACH, Reason::ServerLost},
        {ENOLINK, Reason::ServerLost},
        {ECOMM, Reason::ServerLost},
        {EREMOTEIO, Reason::ServerLost},
        {ESTALE, Reason::GoneFromServer},
        {EOVERFLOW, Reason::FileTooLarge},
        {ENOLCK, Reason::NoLockLeft},
        // A lock that another program holds while it waits for one of ours.
        {EDEADLK, Reason::InUse},
        {EBADF, Reason::NotOpen},
        {EUCLEAN, Reason::FileSystemDamaged},
        {EBADMSG, Reason::FileSystemDamaged},
        {ENOKEY, Reason::KeyMissing},
        {EKEYEXPIRED, Reason::KeyMissing},
        {ENOMEDIUM, Reason::NoMedium},
        {EKEYREVOKED, Reason::KeyMissing},
        {EKEYREJECTED, Reason::KeyMissing},
        // A file of /proc/PID whose process ended meanwhile.
        {ESRCH, Reason::ProcessGone},
        // A FUSE server or network file system that answered what its client cannot read.
        {EPROTO, Reason::ServerLost},
        {ENOBUFS, Reason::OutOfMemory},
        // A page of the file's data in a memory cell the machine found broken.
        {EHWPOISON, Reason::DiskError},
        // Standard output as a socket: one shut down for writing, or a datagram socket
        // without a peer or too small for the image.
        {ESHUTDOWN, Reason::ReaderStopped},
        {EDESTADDRREQ, Reason::NoReaderOrDevice},
        {EMSGSIZE, Reason::Refused},
        // An extended attribute too large for the file system of the replacement.
        {E2BIG, Reason::Refused},
};

} // namespace

std::string SystemErrorText(int error)
{
    for (const auto& known : ErrorReasons) {
        if (known.error == error) {
            return std::string(known.reason);
        }
    }
    return UnknownSystemError(error);
}

void FailWriting(const std::string& path, int error)
{
    throw EFileError(CannotWriteMessage(path, SystemErrorText(error)));
}
