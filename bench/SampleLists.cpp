#include "bench/SampleLists.h"

#include "core/ValueBuffer.h"

namespace {

std::string Value(int index)
{
    if (index % 3 != 0) {
        return std::to_string(index * 37 % 100000 - 50000);
    }
    // Appended, not "$" + ...: at -O3 (Release), GCC 12 takes that for an overlapping
    // copy (-Wrestrict, GCC bug 105651) and the build fails on it.
    std::string value = "$";
    value += std::to_string(index % 256);
    return value;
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
