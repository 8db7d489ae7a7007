/*
 * Copies bytes between strings, vectors and files, in binary mode so that line ends stay as they
 * are, and throws when a file cannot be opened or written.
 */
#include "tests/core/TestFiles.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

TBytes BytesOf(const std::string& text)
{
    return TBytes(text.begin(), text.end());
}

void WriteFileBytes(const std::string& path, const TBytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out a failed open or write, which the stream's destructor would not
    // report.
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path);
    }
}

TBytes ReadFileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
