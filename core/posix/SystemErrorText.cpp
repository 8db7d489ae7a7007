#include "SystemErrorText.h"

#include "Messages.h"

#include <cerrno>

std::string SystemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return std::string(Reason::NotFound);
    case EACCES:
    case EPERM:
        return std::string(Reason::AccessDenied);
    case EISDIR:
        return std::string(Reason::IsAFolder);
    case ENOTDIR:
        return std::string(Reason::PathPartNotAFolder);
    case ENAMETOOLONG:
        return std::string(Reason::NameTooLong);
    case ELOOP:
        return std::string(Reason::TooManyLinks);
    case ENOSPC:
        return std::string(Reason::DiskFull);
    case EDQUOT:
        return std::string(Reason::QuotaExceeded);
    case EFBIG:
        return std::string(Reason::FileTooLarge);
    case EROFS:
        return std::string(Reason::ReadOnlyFileSystem);
    case EIO:
        return std::string(Reason::DiskError);
    case ENXIO:
        return std::string(Reason::NoReaderOrDevice);
    case EPIPE:
        return std::string(Reason::ReaderStopped);
    case EBUSY:
    case ETXTBSY:
        return std::string(Reason::FileBusy);
    case EMFILE:
    case ENFILE:
        return std::string(Reason::TooManyOpenFiles);
    case ENOMEM:
        return std::string(Reason::OutOfMemory);
    default:
        return UnknownSystemError(error);
    }
}
