#pragma once

#include "core/ValueBuffer.h"

#include <filesystem>
#include <string>
#include <string_view>

// The way back from a byte image to its value list: one value per byte, written so that
// ReadValueList gives the same bytes again.

// Reads the byte image at `path` into `buffer`, which starts empty: one value per byte, in
// order. The image is opened as ReadValueList opens a list (for reading only, a regular
// file and nothing else), and no more than one byte past MaxValues is read, whatever
// its size.
//
// Throws ETooManyValues when the image holds more than MaxValues bytes, the message
// giving the file's size (`buffer` is then meaningless); EFileError, naming the image
// and the reason, when it cannot be opened or read. The file is closed on every path.
void ReadByteImage(const std::filesystem::path& path, TValueBuffer& buffer);

// The same from standard input, which the caller has already checked is open, whatever
// it is (a pipe, a file, a terminal), until its end or one byte past MaxValues.
// Messages call it `name`; the one for too many bytes gives no size.
void ReadByteImageFromStandardInput(const std::filesystem::path& name, TValueBuffer& buffer);

// The value list of `buffer`: each value in decimal, 0 to 255, followed by `lineEnd`;
// nothing at all for no value.
std::string ValueListText(const TValueBuffer& buffer, std::string_view lineEnd);

// Writes ValueListText(buffer, lineEnd) to `path` with every promise WriteByteImage
// (ByteImage.h) makes: an existing file is replaced whole or not at all, keeping its
// rights. Throws EFileError, naming the file and the reason.
void WriteValueList(const std::filesystem::path& path, const TValueBuffer& buffer,
                    std::string_view lineEnd);

// Writes ValueListText(buffer, lineEnd) to standard output, which the caller has already
// checked is open, as WriteByteImageToStandardOutput (StandardStreams.h) writes an image.
void WriteValueListToStandardOutput(const std::filesystem::path& name, const TValueBuffer& buffer,
                                    std::string_view lineEnd);
