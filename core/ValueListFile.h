#pragma once

#include "core/Messages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

// The value list's file as this platform opens and reads it; each platform has its own,
// under posix/ or windows/. The file is closed on every path. A byte image read back as
// a list is opened the same way, with messages that call it an image.
class TValueListFile {
public:
    // Opens the file for reading only, never waiting on a FIFO, pipe or device, and
    // refuses anything that is not a regular disk file. Throws EFileError (cannot open,
    // naming `path` and why). Keeps `path` for the messages of later read errors.
    explicit TValueListFile(std::filesystem::path path, TReadFileMessages messages = {});
    TValueListFile(const TValueListFile&) = delete;
    TValueListFile& operator=(const TValueListFile&) = delete;
    ~TValueListFile();

    // The file's size now. Throws EFileError (cannot read) when it cannot be learnt.
    std::int64_t Size();

    // Reads the next bytes into `into`, at most its size; 0 at the end of the file.
    // Throws EFileError (cannot read) on a read error.
    std::size_t Read(std::span<std::uint8_t> into);

private:
    struct TNative;

    const std::filesystem::path path_;
    const TReadFileMessages messages_;
    std::unique_ptr<TNative> native_;
};
