// octets_convert <value list> <byte image>: the whole conversion from the command line,
// silent when it succeeds, so that its time can be compared with other programs'.

#include "ByteImage.h"
#include "ValueList.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: octets_convert <value list> <byte image>\n";
        return 2;
    }
    try {
        TValueBuffer buffer;
        ReadValueList(argv[1], buffer, {});
        WriteByteImage(argv[2], buffer, {});
    } catch (const std::exception& error) {
        std::cerr << error.what() << ".\n";
        return 1;
    }
    return 0;
}
