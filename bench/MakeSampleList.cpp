// octets_bench_sample_list <bytes>|plain <file>: writes a sample value list of the core's
// benchmark to a file, so that whole-process timings read the very same list: the
// padded list of <bytes> bytes, or the plain list, one value per line.

#include "bench/SampleLists.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: octets_bench_sample_list <bytes>|plain <file>\n";
        return 2;
    }
    const std::string list = std::string_view(argv[1]) == "plain"
            ? PlainList()
            : PaddedList(static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)));
    std::ofstream file(argv[2], std::ios::binary);
    file.write(list.data(), static_cast<std::streamsize>(list.size()));
    file.close();
    if (!file) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
