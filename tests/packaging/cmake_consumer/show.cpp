// Prints the C array that octets_add_byte_image made, then the image file named by its
// argument, each as hexadecimal bytes on a line.

#include <cstdio>

extern "C" const unsigned char table[];
extern "C" const unsigned int table_len;

int main(int argc, char** argv)
{
    std::printf("array:");
    for (unsigned int index = 0; index < table_len; ++index) {
        std::printf(" %02x", table[index]);
    }
    std::printf("\nimage:");
    std::FILE* image = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    if (image == nullptr) {
        std::printf(" (cannot be opened)\n");
        return 1;
    }
    for (int byte = std::fgetc(image); byte != EOF; byte = std::fgetc(image)) {
        std::printf(" %02x", byte);
    }
    std::fclose(image);
    std::printf("\n");
    return 0;
}
