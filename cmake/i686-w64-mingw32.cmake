# Cross-builds Octets for 32-bit Windows, the program as shipped, with Debian's
# MinGW-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
# Its programs run under 32-bit Wine (wine32:i386), which needs a kernel that runs
# 32-bit programs; where the kernel does not (IA-32 emulation off), the tests use the
# same sources built for 64-bit Windows (x86_64-w64-mingw32.cmake).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(octets_mingw i686-w64-mingw32)
set(octets_wine /usr/lib/wine/wine)
set(octets_wine_arch win32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
