/*
 * Generates the two sample lists from one value formula, so they differ only in their separators.
 */
#include "SampleLists.h"

#include "ValueBuffer.h"

namespace {

std::string Value(int index)
{
    // Index 1 gives 37 - 50000 = -49963; index 300 gives "$44", decimal digits behind a
    // hexadecimal sign.
    return index % 3 == 0 ? "$" + std::to_string(index % 256)
                          : std::to_string(index * 37 % 100000 - 50000);
}

} // namespace

std::string PlainList()
{
    std::string list;
    for (int i = 0; i < MaxValues; ++i) {
        list += Value(i) + "\n";
    }
    return list;
}

std::string PaddedList(std::size_t totalBytes)
{
    const std::string padding = "\t\t\r\n\n\t";
    std::string list;
    list.reserve(totalBytes);
    for (int i = 0; i < MaxValues; ++i) {
        list += Value(i);
        // Value i is padded up to its proportional share, so the last one ends at totalBytes.
        const std::size_t end = totalBytes * static_cast<std::size_t>(i + 1) / MaxValues;
        while (list.size() < end) {
            list += padding[list.size() % padding.size()];
        }
    }
    return list;
}
