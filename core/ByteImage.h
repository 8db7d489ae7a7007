#pragma once

#include "ValueBuffer.h"

#include <string>

// Writes the byte image of `buffer` to `path`: exactly `buffer.count` bytes, the
// stored values in order, nothing else. `sink` is called with each byte, in order,
// before it is written.
//
// An existing regular file keeps its old content whole unless the new image has been
// completely written and flushed: the image goes to a temporary file beside it that
// then replaces it (keeping its permissions; through a symbolic link, the file the
// link names is replaced). A device or FIFO is written directly; a folder is refused.
//
// Throws EFileError, naming the file and the reason, when the image cannot be
// created, written or closed; the sink has been called for every byte by then.
void WriteByteImage(const std::string& path, const TValueBuffer& buffer, const TValueSink& sink);
