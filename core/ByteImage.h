#pragma once

#include "core/ValueBuffer.h"

#include <filesystem>

// Writes the byte image of `buffer` to `path`: exactly `buffer.count` bytes, the
// stored values in order, nothing else. `sink` is called with each byte, in order,
// before any byte is written, so every byte is listed even when writing then fails.
//
// An existing regular file keeps its old content whole unless the new image has been
// completely written and flushed to disk: the image goes to a new file in the same
// folder, unnamed until then where the file system allows it, that then replaces it
// with the old file's permissions (set-id and sticky bits included), owner, group, ACL
// and extended attributes. Through a symbolic link, the file the link names is
// replaced and the link stays. After the first look-up of the path everything works
// from the folder opened once and the name opened in it without following links, so a
// name swapped meanwhile changes nothing. A write-protected file is refused, not
// replaced; so is a file, or a symbolic link, that belongs neither to the user nor to
// the folder's owner in a sticky folder everybody may write into.
//
// The file is written in place instead where a replacement could not be what it was:
// no new file can be made in its folder (a folder closed to the user holding a file
// open to them), the file has other names (hard links), its owner, group, ACL or
// attributes cannot be given to a new file, or it cannot be renamed over (a file
// mounted on its own). Its new size is reserved and its old content copied (beside
// it, or in the temporary folder) before it changes, and put back when writing fails;
// the copy is named only while the file is overwritten and removed afterwards. Where
// the old content cannot be put back, the copy stays and the message names it. A file
// the user may write but not read is written without a copy.
//
// A device or FIFO is written directly, never replaced; one that takes no byte for
// five seconds ends the write. A folder is refused. The path may name the value list
// just read.
//
// Throws EFileError, naming the file and the reason, when the image cannot be
// created, written, flushed or closed; no temporary file is left behind.
void WriteByteImage(const std::filesystem::path& path, const TValueBuffer& buffer,
                    const TValueSink& sink);
