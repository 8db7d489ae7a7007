// octets_sample_list <bytes> <file>: writes the padded sample value list of the core's
// benchmark to a file, so that whole-process timings read the very same list.

#include "SampleLists.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: octets_sample_list <bytes> <file>\n";
        return 2;
    }
    const std::string list =
            PaddedList(static_cast<std::size_t>(std::strtoull(argv[1], nullptr, 10)));
    std::ofstream file(argv[2], std::ios::binary);
    file.write(list.data(), static_cast<std::streamsize>(list.size()));
    file.close();
    if (!file) {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
