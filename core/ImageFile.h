#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

using TImageBytes = std::span<const std::uint8_t>;

// Makes `bytes` the whole content of the file at `path`, with this platform's file
// access, keeping the promises WriteByteImage makes (ByteImage.h) about an existing
// file, links, devices and folders. Each platform has its own, under posix/ or
// windows/. Throws EFileError naming the file and the reason.
void WriteImageFile(const std::filesystem::path& path, TImageBytes bytes);
