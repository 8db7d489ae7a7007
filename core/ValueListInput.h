#pragma once

#include "ValueListFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

// The bytes of a value list, read through a buffer but handed out one at a time, with
// the end-of-file test of a byte-wise reader: the count of bytes handed out (the read
// position) compared with the file's size.
class TValueListInput {
public:
    // Opens the file for reading only, without waiting on a FIFO or device, and refuses
    // anything that is not a regular file. Throws EFileError naming `path` and why.
    explicit TValueListInput(std::filesystem::path path);

    // Whether the read position has reached the file's size. The size is asked again
    // only when the position reaches the size last seen, so a file that grew while it
    // was read is read on. Throws EFileError when the size cannot be learnt.
    bool AtEnd();

    // The next byte, or false at the end of the file. Throws EFileError on a read error.
    bool NextByte(std::uint8_t& byte);

    // Hands out, unseen, the control separators that stand next in the buffer; each of
    // them would only end an empty token.
    void SkipBufferedControlSeparators();

private:
    bool Refill();

    static constexpr std::size_t ChunkSize = 64 * 1024;

    const std::filesystem::path path_;
    TValueListFile file_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    std::unique_ptr<std::uint8_t[]> chunk_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
};
