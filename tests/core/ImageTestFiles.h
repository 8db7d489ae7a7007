#pragma once

#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueBuffer.h"
#include "tests/core/TestFiles.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// What the writer's tests share.

inline TValueBuffer BufferOf(const TBytes& values)
{
    TValueBuffer buffer;
    for (const auto value : values) {
        buffer.values[static_cast<std::size_t>(buffer.count++)] = value;
    }
    return buffer;
}

// `count` bytes that differ from their neighbours.
inline TBytes Counting(std::size_t count)
{
    TBytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    }
    return bytes;
}

// Names of the entries in `folder`, sorted.
inline std::vector<std::string> EntriesOf(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An image.bin holding "old" in a subfolder, both with the given permissions (the
// folder's set after the file is made).
inline std::string OldImageIn(const TTempFolder& folder, const std::string& subfolder,
                              std::filesystem::perms folderPerms, std::filesystem::perms filePerms)
{
    std::filesystem::create_directory(folder / subfolder);
    const auto path = folder / (subfolder + "/image.bin");
    WriteFileBytes(path, BytesOf("old"));
    std::filesystem::permissions(path, filePerms);
    std::filesystem::permissions(folder / subfolder, folderPerms);
    return path;
}

// image.bin in `folder`, holding `old`, with a second name beside it (other-name.bin): a
// file the writer must write in place, copying its old content first.
inline std::string HardLinkedImage(const TTempFolder& folder, const TBytes& old)
{
    const auto path = folder / "image.bin";
    WriteFileBytes(path, old);
    std::filesystem::create_hard_link(path, folder / "other-name.bin");
    return path;
}

// Writes the image 04 05 to `path` in a child process, as user nobody with `asNobody`:
// 0 when the writer refused with "accès refusé", 1 when it failed otherwise, 2 when it
// wrote, -1 when the child died. Needs ChildProcesses.
inline int WriteDeniedInChild(const std::string& path, bool asNobody)
{
    return RunInChild(
            [&] {
                try {
                    WriteByteImage(path, BufferOf({4, 5}), {});
                } catch (const EFileError& error) {
                    return std::string(error.what()).ends_with(" : accès refusé") ? 0 : 1;
                }
                return 2;
            },
            asNobody);
}

// Writes `values` to `path`: the writer's message when it failed, also printed for the
// test's output; empty when it wrote.
inline std::string WhyNotWritten(const std::string& path, const TBytes& values = {4, 5})
{
    try {
        WriteByteImage(path, BufferOf(values), {});
    } catch (const EFileError& error) {
        std::cout << error.what() << std::endl;
        return error.what();
    }
    return {};
}

// Writes `values` to `path`: 0 when written, 1 when it failed (the message is printed).
inline int WriteOrSay(const std::string& path, const TBytes& values = {4, 5})
{
    return WhyNotWritten(path, values).empty() ? 0 : 1;
}
