/*
 * Turns a Windows error code into the short reason that ends a failure message; codes that call
 * for the same words share one case. WindowsErrorText works from the code alone and touches no
 * shared state. OpenErrorText is for failed opens: it first settles the two codes whose meaning
 * depends on the name being opened, then hands everything else to the same table. A caller that
 * knows more about its own situation tests for its special codes before coming here.
 */
#include "core/windows/WindowsErrorText.h"

#include "core/Messages.h"

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW-w64's headers do not name.
constexpr DWORD DiskQuotaExceeded = 1295;

} // namespace

std::string WindowsErrorText(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return std::string(Reason::NotFound);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANT_ACCESS_FILE:
        return std::string(Reason::AccessDenied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
    case ERROR_DELETE_PENDING: // being removed by another program
        return std::string(Reason::InUse);
    case ERROR_DIRECTORY:
        return std::string(Reason::PathPartNotAFolder);
    case ERROR_FILENAME_EXCED_RANGE:
        return std::string(Reason::NameTooLong);
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return std::string(Reason::InvalidName);
    case ERROR_CANT_RESOLVE_FILENAME:
        return std::string(Reason::TooManyLinks);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return std::string(Reason::DiskFull);
    // The constant is constexpr, so it can be a case label, and its name differs from the system's
    // macro, so a header that does define that macro causes no clash.
    case DiskQuotaExceeded:
        return std::string(Reason::QuotaExceeded);
    case ERROR_FILE_TOO_LARGE:
        return std::string(Reason::FileTooLarge);
    case ERROR_WRITE_PROTECT:
        return std::string(Reason::ReadOnlyFileSystem);
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE: // "a device attached to the system is not functioning"
        return std::string(Reason::DiskError);
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
        return std::string(Reason::DriveNotReady);
    case ERROR_PIPE_BUSY:      // every instance of the pipe serves another program
    // This reading suits an open by name. The standard stream functions meet the same code when a
    // stream was never opened, so they test for it before asking for this text.
    case ERROR_INVALID_HANDLE: // a console device, CON or CONIN$, without a console
        return std::string(Reason::NoReaderOrDevice);
    case ERROR_NO_DATA:
    case ERROR_BROKEN_PIPE:
    case ERROR_PIPE_NOT_CONNECTED:
        return std::string(Reason::ReaderStopped);
    case ERROR_BUSY:
        return std::string(Reason::FileBusy);
    case ERROR_TOO_MANY_OPEN_FILES:
        return std::string(Reason::TooManyOpenFiles);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
        return std::string(Reason::OutOfMemory);
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
        return std::string(Reason::Refused);
    case ERROR_INVALID_FUNCTION: // a handle that takes no reading or writing, such as a folder's
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
        return std::string(Reason::NotSupported);
    case ERROR_NOT_SAME_DEVICE:
        return std::string(Reason::OtherFileSystem);
    // This is the limit on hard links to one file; ERROR_CANT_RESOLVE_FILENAME above is about
    // following symbolic links.
    case ERROR_TOO_MANY_LINKS:
        return std::string(Reason::TooManyHardLinks);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::string(Reason::NameTaken);
    case ERROR_DIR_NOT_EMPTY:
        return std::string(Reason::FolderNotEmpty);
    // WriteStream cancels its own stalled writes and reports this code itself as a reader that is
    // not reading, so only other aborted operations get this wording.
    case ERROR_OPERATION_ABORTED:
        return std::string(Reason::Interrupted);
    case ERROR_SEM_TIMEOUT:
    case ERROR_TIMEOUT:
        return std::string(Reason::TimedOut);
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR:
    case ERROR_BAD_NET_RESP:
    case ERROR_REM_NOT_LIST:
    case ERROR_CONNECTION_ABORTED:
    case ERROR_NETWORK_UNREACHABLE:
        return std::string(Reason::ServerLost);
    case ERROR_SHARING_BUFFER_EXCEEDED:
        return std::string(Reason::NoLockLeft);
    case ERROR_INVALID_ACCESS:
        return std::string(Reason::NotOpen);
    case ERROR_FILE_CORRUPT:
    case ERROR_DISK_CORRUPT:
        return std::string(Reason::FileSystemDamaged);
    case ERROR_FILE_ENCRYPTED:
        return std::string(Reason::KeyMissing);
    case ERROR_NO_MEDIA_IN_DRIVE:
        return std::string(Reason::NoMedium);
    case ERROR_HANDLE_EOF: // a read of a file's old content past its new end
        return std::string(Reason::Shortened);
    default:
        return UnknownSystemError(error);
    }
}

std::string OpenErrorText(const std::wstring& name, DWORD error)
{
    if (error == ERROR_ACCESS_DENIED) {
        // This call may overwrite the thread's last error, which does no harm because the code to
        // explain was passed in by value.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so without the
        // first test a name whose attributes cannot be read would be called a folder.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return std::string(Reason::IsAFolder);
        }
    }
    // Wine answers a path longer than Linux takes (4095 bytes, its own folders included)
    // with a general failure; on Windows such a path is one of up to 32767 characters.
    if (error == ERROR_GEN_FAILURE && name.size() >= MAX_PATH) {
        // MAX_PATH is 260: a general failure on a name of 300 characters ends here, while the same
        // code on one of 40 goes on to the table and reads as a disk error.
        return std::string(Reason::NameTooLong);
    }
    // An access refusal on something that is not a folder also arrives here and keeps its plain
    // meaning.
    return WindowsErrorText(error);
}
