#pragma once

#include "ValueBuffer.h"

#include <filesystem>

// Writes the byte image of `buffer` to `path`: exactly `buffer.count` bytes, the
// stored values in order, nothing else. `sink` is called with each byte, in order,
// before any byte is written, so every byte is listed even when writing then fails.
//
// An existing regular file keeps its old content whole unless the new image has been
// completely written and flushed to disk: the image goes to a temporary file beside it
// that then replaces it, keeping its permissions and owner; through a symbolic link,
// the file the link names is replaced and the link stays. A write-protected file is
// refused, not replaced. The file is written in place instead where a replacement
// could not be what it was: no temporary file can be made (a folder closed to the user
// holding a file open to them), the file has other names (hard links), its owner or
// group cannot be given to the replacement, or it cannot be renamed over (a file
// mounted on its own). A device or FIFO is written directly, never replaced; a folder
// is refused.
// The path may name the value list just read.
//
// Throws EFileError, naming the file and the reason, when the image cannot be
// created, written, flushed or closed; no temporary file is left behind.
void WriteByteImage(const std::filesystem::path& path, const TValueBuffer& buffer,
                    const TValueSink& sink);
