#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The byte image as text for build systems and programmers: a C source, Intel HEX and
// Motorola S-records. Each line ends with `lineEnd`.

using TImageView = std::span<const std::uint8_t>;

// Whether an image of `size` bytes from `address` on ends at or below 4 GiB, the most
// Intel HEX and S-records can address.
bool FitsAddressSpace(std::uint32_t address, std::size_t size);

// A source that C and C++ compile alike, to be linked with a file of either language:
// the array `name` of unsigned char and `name`_len, its number of bytes, declared
// extern (with C linkage in C++) before their definitions, twelve values a line. An
// empty image, which ISO C cannot define as an array of no element, gives an array of
// one 0 and a length of 0.
std::string CSourceText(TImageView bytes, std::string_view name, std::string_view lineEnd);

// Intel HEX: data records (00) of 16 bytes from `address` on, cut where they would cross
// a 64 KiB boundary, each 64 KiB segment above the first announced by an extended
// linear address record (04), then the end record (01). FitsAddressSpace must hold.
std::string IntelHexText(TImageView bytes, std::uint32_t address, std::string_view lineEnd);

// Motorola S-records: an S0 header holding `header` (its first 252 bytes), data records
// of 16 bytes from `address` on, all of the one kind that reaches the image's last
// address (S1 below 64 KiB, S2 below 16 MiB, S3 above), then the matching end record
// (S9, S8, S7) of address 0. FitsAddressSpace must hold.
std::string SRecordText(TImageView bytes, std::uint32_t address, std::string_view header,
                        std::string_view lineEnd);
