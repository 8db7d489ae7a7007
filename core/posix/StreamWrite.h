#pragma once

#include "core/ImageFile.h"

#include <sys/types.h>

#include <string>

// 0, or the errno of the failing write: writes all of `bytes` into the file `fd` from
// `offset` on (its start if not given), taking a write that stopped short or was
// interrupted up again where it stopped. Where the file's description stands is left
// as it was.
int WriteAll(int fd, TImageBytes bytes, off_t offset = 0);

// 0, or the errno of the failing write: writes all of `bytes` through `fd` from where it
// stands, as a filter writes its output: a pipe that is full is waited for as long as
// it takes, also where its description was made non-blocking by another program.
int WriteWhereItStands(int fd, TImageBytes bytes);

// Writes `bytes` to the FIFO or device `fd`, opened without blocking. A reader that takes
// nothing for five seconds ends the write rather than holding the caller for ever.
// Throws EFileError naming `path` and the reason.
void WriteStream(int fd, TImageBytes bytes, const std::string& path, bool fifo);
