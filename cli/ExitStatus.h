#pragma once

// What octets-convert tells its caller, as build systems and shells read it.
enum class TExitStatus {
    Success = 0,   // the image, or the list, is written
    WrongList = 1, // a malformed value, or more values than a conversion holds (an image
                   // of more bytes, too)
    FileError = 2, // a file, or a standard stream, that cannot be read or written
    Usage = 64,    // the command line is wrong (EX_USAGE of <sysexits.h>)
};
