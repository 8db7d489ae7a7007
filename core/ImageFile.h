#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

using TImageBytes = std::span<const std::uint8_t>;

// Makes `bytes` the whole content of the file at `path`, with this platform's file
// access, keeping every promise WriteByteImage makes (ByteImage.h) about an existing
// file, its rights and attributes, links, shared folders, the in-place path, devices,
// FIFOs and folders, as far as the platform has them. Each platform has its own, under
// posix/ or windows/. Throws EFileError naming the file and the reason.
void WriteImageFile(const std::filesystem::path& path, TImageBytes bytes);
