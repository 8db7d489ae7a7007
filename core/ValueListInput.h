#pragma once

#include "core/TextPosition.h"
#include "core/ValueListFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>

// The bytes of a value list, read through a buffer but handed out one at a time. The
// list ends where the bytes read reach the file's size, or earlier where a read gives
// nothing more. The size is the one seen when reading began; once it is reached the size
// is asked once more, so that a list that grew while it was read is read to its new end
// and one that keeps growing is still read to an end. A file whose size stays 0 while it
// gives bytes (the files of /proc) is read until a read gives nothing.
class TValueListInput {
public:
    // Opens the file for reading only, without waiting on a FIFO or device, and refuses
    // anything that is not a regular file. Throws EFileError naming `path` and why.
    explicit TValueListInput(std::filesystem::path path);

    // Whether every byte of the list has been handed out; reads the next bytes when none
    // is left in the buffer. Throws EFileError on a read error or when the size cannot be
    // learnt.
    bool AtEnd();

    // The next byte, or false at the end of the list. Throws as AtEnd().
    bool NextByte(std::uint8_t& byte);

    // Hands out, unseen, the control separators that stand next in the buffer; each of
    // them would only end an empty token.
    void SkipBufferedControlSeparators();

    // Where the next byte stands in the list.
    TTextPosition NextPosition();

private:
    bool Refill();
    // How many bytes may still be read before the end the size sets.
    std::int64_t LeftBeforeSize();

    static constexpr std::size_t ChunkSize = 64 * 1024;

    TValueListFile file_;
    std::int64_t size_ = 0;
    bool sizeAskedAgain_ = false;
    bool sizeless_ = false; // its size says nothing of its length
    std::int64_t readCount_ = 0;
    std::unique_ptr<std::uint8_t[]> chunk_;
    const std::uint8_t* next_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    // Bytes before counted_ in the buffer, and all before the buffer, are counted.
    TTextPositionCounter position_;
    const std::uint8_t* counted_ = nullptr;
};
