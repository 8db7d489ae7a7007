// Feeds arbitrary bytes to ReadValueList and checks it against a plain, byte-at-a-time
// reading of the token rules: same values, same outcome, same message, same place.

#include "core/ConvertErrors.h"
#include "core/Token.h"
#include "core/ValueList.h"
#include "core/VisibleText.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Both the core's reading and the model's are reduced to one of these, so that
// LLVMFuzzerTestOneInput can compare them.
enum class TOutcome { Read, ConvertError, TooManyValues };

// Filled twice per input, once from what ReadValueList stored or threw and once by ModelReading.
// On a failure, `values` still holds what was read ahead of the failing token.
struct TReading {
    std::vector<std::uint8_t> values;
    TOutcome outcome = TOutcome::Read;
    std::string message;      // of a conversion error
    bool messageKnown = true; // false when the model cannot tell the shortened message
    TTextPosition position{}; // of the failing token
};

// Aborts instead of returning an error, because libFuzzer takes the abort as a crash and keeps the
// input that caused it.
[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "reader fuzzer: %s\n", what);
    std::abort();
}

std::string_view StripZeros(std::string_view digits)
{
    // The last digit stays, so "000" becomes "0" and not an empty text.
    while (digits.size() > 1 && digits.front() == '0') {
        digits.remove_prefix(1);
    }
    return digits;
}

int DigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    // Above both bases, so the one comparison in ModelNumber refuses stray characters as well as
    // letters in a decimal number.
    return 99;
}

// The number's low byte, by digit counting rather than by the core's parser.
std::optional<std::uint8_t> ModelNumber(std::string_view text)
{
    // Only one prefix is taken: in "$-1" or "-$1" the second mark reaches the digit check and is
    // refused.
    const bool hex = !text.empty() && text.front() == '$';
    const bool negative = !hex && !text.empty() && text.front() == '-';
    if (hex || negative || (!text.empty() && text.front() == '+')) {
        text.remove_prefix(1);
    }
    const int base = hex ? 16 : 10;
    if (text.empty()) {
        return std::nullopt;
    }
    for (const char c : text) {
        if (DigitValue(c) >= base) {
            return std::nullopt;
        }
    }
    // Zeros go before the length check, so "000000000012" is still 12. The length limit then keeps
    // the sum below from overflowing 64 bits.
    text = StripZeros(text);
    if (text.size() > (hex ? 8U : 10U)) {
        return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(c));
    }
    // The limit is on the magnitude, before the sign, so "-2147483648" is refused too. Hexadecimal
    // is bounded by its eight digits alone.
    if (!hex && magnitude > 2147483647U) {
        return std::nullopt;
    }
    // The unsigned subtraction wraps, which gives the two's complement low byte: "-1" yields 255,
    // "300" yields 44.
    return static_cast<std::uint8_t>((negative ? 0U - magnitude : magnitude) & 0xFFU);
}

// The line and column of the byte at `offset`, one byte at a time.
TTextPosition ModelPosition(std::string_view input, std::size_t offset)
{
    TTextPosition position;
    for (std::size_t index = 0; index < offset; ++index) {
        // A "\n" right after "\r" changes neither line nor column, so "\r\n" counts as one break.
        if (input[index] == '\r'
            || (input[index] == '\n' && (index == 0 || input[index - 1] != '\r'))) {
            ++position.line;
            position.column = 1;
        } else if (input[index] != '\n') {
            ++position.column;
        }
    }
    return position;
}

// Stops at the first token that fails, keeping the values before it.
TReading ModelReading(std::string_view input)
{
    TReading reading;
    std::size_t position = 0;
    while (position < input.size()) {
        std::string token;
        const std::size_t start = position;
        bool separated = false;
        // Bytes below 30 end a token and are dropped; a space ends it but stays in it; 30 and 31
        // are ordinary token bytes until trimming. "12 7" gives "12 " and "7".
        while (position < input.size()) {
            const auto byte = static_cast<std::uint8_t>(input[position++]);
            if (byte < 30) {
                separated = true;
                break;
            }
            token += static_cast<char>(byte);
            if (byte == 32) {
                separated = true;
                break;
            }
        }
        // Separators below 30 in a row leave empty tokens, which are skipped. A lone space is a
        // token that trims to nothing and fails to convert, so "1", two spaces and "2" is an
        // error.
        if (!token.empty()) {
            std::string_view trimmed = token;
            while (!trimmed.empty() && static_cast<std::uint8_t>(trimmed.front()) <= 32) {
                trimmed.remove_prefix(1);
            }
            // Measured between the two trims, so trailing blanks count towards the limit and
            // leading ones do not.
            reading.messageKnown = trimmed.size() <= TToken::ShownLimit;
            while (!trimmed.empty() && static_cast<std::uint8_t>(trimmed.back()) <= 32) {
                trimmed.remove_suffix(1);
            }
            const auto value = ModelNumber(trimmed);
            if (!value) {
                reading.position = ModelPosition(input, start);
                reading.outcome = TOutcome::ConvertError;
                reading.message =
                        "'" + VisibleText(trimmed) + "' n'est pas une valeur entière correcte";
                return reading;
            }
            // Tested after the conversion, so a malformed token following a full list is a
            // conversion error, and exactly MaxValues values are accepted.
            if (reading.values.size() == MaxValues) {
                reading.position = ModelPosition(input, start);
                reading.outcome = TOutcome::TooManyValues;
                return reading;
            }
            reading.values.push_back(*value);
        }
        if (!separated) {
            break;
        }
    }
    return reading;
}

// The input goes to a file in memory, read through its /proc name like any path.
const std::string& InputPath(int& fd)
{
    // Created once and reused by every run in the process; LLVMFuzzerTestOneInput replaces its
    // contents each time.
    static int memoryFile = ::memfd_create("value-list", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(memoryFile);
    if (memoryFile < 0) {
        Fail("memfd_create failed");
    }
    fd = memoryFile;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    int fd = -1;
    const std::string& path = InputPath(fd);
    // Emptied first, or a shorter input would keep the tail of the previous one. A partial write
    // counts as a failure.
    if (::ftruncate(fd, 0) != 0
        || (size > 0 && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        Fail("cannot fill the memory file");
    }

    TReading reading;
    TValueBuffer buffer;
    std::vector<std::uint8_t> listed;
    try {
        // `buffer` and `listed` live outside the try block, so what was stored before an exception
        // can still be checked.
        ReadValueList(path, buffer, [&](std::uint8_t value) { listed.push_back(value); });
    } catch (const EConvertError& error) {
        reading.outcome = TOutcome::ConvertError;
        reading.message = error.what();
        reading.position = error.Position().value_or(TTextPosition{0, 0});
    } catch (const ETooManyValues& error) {
        reading.outcome = TOutcome::TooManyValues;
        reading.position = error.Position().value_or(TTextPosition{0, 0});
    }
    // Must come before the assign below, which would form an invalid range from a count outside
    // these bounds.
    if (buffer.count < 0 || buffer.count > MaxValues) {
        Fail("count out of range");
    }
    reading.values.assign(buffer.values.begin(), buffer.values.begin() + buffer.count);
    if (listed != reading.values) {
        Fail("the sink was not called once per stored value, in order");
    }

    const TReading expected =
            ModelReading(std::string_view(reinterpret_cast<const char*>(data), size));
    // Compared whatever the outcome, so the values ahead of a failing token must agree as well.
    if (reading.values != expected.values) {
        Fail("stored values differ from the model");
    }
    if (reading.outcome != expected.outcome) {
        Fail("outcome differs from the model");
    }
    if (expected.outcome == TOutcome::ConvertError && expected.messageKnown
        && reading.message != expected.message) {
        Fail("conversion message differs from the model");
    }
    if (expected.outcome != TOutcome::Read && reading.position != expected.position) {
        Fail("the failing token's place differs from the model");
    }
    return 0;
}
