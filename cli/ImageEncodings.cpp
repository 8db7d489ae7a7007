#include "cli/ImageEncodings.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace {

constexpr std::uint64_t AddressSpace = std::uint64_t{1} << 32;
constexpr std::size_t RecordSize = 16;
constexpr std::uint32_t SegmentSize = 0x10000;

// Both record formats write their hexadecimal in capitals; C sources are read more
// often in small letters.
constexpr std::string_view Capitals = "0123456789ABCDEF";
constexpr std::string_view SmallLetters = "0123456789abcdef";

void AppendHex(std::string& text, std::uint8_t byte, std::string_view digits = Capitals)
{
    text += digits[byte >> 4];
    text += digits[byte & 0xF];
}

// The bytes of `value`, most significant first, the last `count` of its four.
std::vector<std::uint8_t> BigEndian(std::uint32_t value, int count)
{
    std::vector<std::uint8_t> bytes;
    for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    return bytes;
}

// One record of either format: a start, the fields' bytes in hexadecimal and their
// checksum, which each format derives from the bytes' sum.
void AppendRecord(std::string& text, std::string_view start,
                  const std::vector<std::uint8_t>& fields, std::uint8_t (*checksum)(unsigned sum),
                  std::string_view lineEnd)
{
    text += start;
    unsigned sum = 0;
    for (const std::uint8_t byte : fields) {
        AppendHex(text, byte);
        sum += byte;
    }
    AppendHex(text, checksum(sum));
    text += lineEnd;
}

// Intel HEX: the two's complement of the sum's low byte.
std::uint8_t IntelChecksum(unsigned sum)
{
    return static_cast<std::uint8_t>(0x100U - (sum & 0xFFU));
}

// S-records: the ones' complement of the sum's low byte.
std::uint8_t MotorolaChecksum(unsigned sum)
{
    return static_cast<std::uint8_t>(~sum);
}

void AppendIntelRecord(std::string& text, std::uint8_t type, std::uint32_t offset, TImageView data,
                       std::string_view lineEnd)
{
    std::vector<std::uint8_t> fields = BigEndian(offset, 2);
    fields.insert(fields.begin(), static_cast<std::uint8_t>(data.size()));
    fields.push_back(type);
    fields.insert(fields.end(), data.begin(), data.end());
    AppendRecord(text, ":", fields, IntelChecksum, lineEnd);
}

void AppendMotorolaRecord(std::string& text, char type, std::uint32_t address, int addressBytes,
                          TImageView data, std::string_view lineEnd)
{
    std::vector<std::uint8_t> fields = BigEndian(address, addressBytes);
    fields.insert(
            fields.begin(),
            static_cast<std::uint8_t>(static_cast<std::size_t>(addressBytes) + data.size() + 1));
    fields.insert(fields.end(), data.begin(), data.end());
    AppendRecord(text, std::string{'S', type}, fields, MotorolaChecksum, lineEnd);
}

} // namespace

bool FitsAddressSpace(std::uint32_t address, std::size_t size)
{
    return address + std::uint64_t{size} <= AddressSpace;
}

std::string CSourceText(TImageView bytes, std::string_view name, std::string_view lineEnd)
{
    const std::string array(name);
    const std::string length = array + "_len";
    std::string text;
    const auto line = [&text, lineEnd](std::string_view content) {
        text += content;
        text += lineEnd;
    };
    line("/* octets-convert --format=c : " + std::to_string(bytes.size()) + " octets */");
    // C++ gives a const object internal linkage unless it was declared extern before.
    line("#ifdef __cplusplus");
    line("extern \"C\" {");
    line("#endif");
    line("extern const unsigned char " + array + "[];");
    line("extern const unsigned int " + length + ";");
    line("#ifdef __cplusplus");
    line("}");
    line("#endif");
    line("");
    if (bytes.empty()) {
        line("const unsigned char " + array + "[1] = {0};");
    } else {
        line("const unsigned char " + array + "[" + std::to_string(bytes.size()) + "] = {");
        constexpr std::size_t ValuesPerLine = 12;
        for (std::size_t first = 0; first < bytes.size(); first += ValuesPerLine) {
            std::string values = " ";
            const std::size_t end = std::min(first + ValuesPerLine, bytes.size());
            for (std::size_t index = first; index < end; ++index) {
                values += " 0x";
                AppendHex(values, bytes[index], SmallLetters);
                if (index + 1 < bytes.size()) {
                    values += ',';
                }
            }
            line(values);
        }
        line("};");
    }
    line("const unsigned int " + length + " = " + std::to_string(bytes.size()) + ";");
    return text;
}

std::string IntelHexText(TImageView bytes, std::uint32_t address, std::string_view lineEnd)
{
    assert(FitsAddressSpace(address, bytes.size()));
    std::string text;
    std::uint32_t segment = 0; // the upper 16 bits that the records' offsets add to
    for (std::size_t done = 0; done < bytes.size();) {
        const auto at = static_cast<std::uint32_t>(address + done);
        if (at >> 16 != segment) {
            segment = at >> 16;
            const auto upper = BigEndian(segment, 2);
            AppendIntelRecord(text, 0x04, 0, upper, lineEnd);
        }
        const std::size_t count = std::min(
                {RecordSize, bytes.size() - done, std::size_t{SegmentSize - (at & 0xFFFFU)}});
        AppendIntelRecord(text, 0x00, at & 0xFFFFU, bytes.subspan(done, count), lineEnd);
        done += count;
    }
    AppendIntelRecord(text, 0x01, 0, {}, lineEnd);
    return text;
}

std::string SRecordText(TImageView bytes, std::uint32_t address, std::string_view header,
                        std::string_view lineEnd)
{
    assert(FitsAddressSpace(address, bytes.size()));
    constexpr std::size_t LongestHeader = 252; // a record's count byte covers 255 bytes
    const std::uint64_t last = address + std::uint64_t{std::max<std::size_t>(bytes.size(), 1)} - 1;
    const int addressBytes = last <= 0xFFFF ? 2 : last <= 0xFFFFFF ? 3 : 4;
    const char dataType = static_cast<char>('1' + addressBytes - 2);
    const char endType = static_cast<char>('9' - (addressBytes - 2));

    std::string text;
    const std::string_view shownHeader = header.substr(0, LongestHeader);
    AppendMotorolaRecord(
            text, '0', 0, 2,
            {reinterpret_cast<const std::uint8_t*>(shownHeader.data()), shownHeader.size()},
            lineEnd);
    for (std::size_t done = 0; done < bytes.size(); done += RecordSize) {
        const std::size_t count = std::min(RecordSize, bytes.size() - done);
        AppendMotorolaRecord(text, dataType, static_cast<std::uint32_t>(address + done),
                             addressBytes, bytes.subspan(done, count), lineEnd);
    }
    AppendMotorolaRecord(text, endType, 0, addressBytes, {}, lineEnd);
    return text;
}
