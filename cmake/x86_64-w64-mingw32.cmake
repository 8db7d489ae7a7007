# Cross-builds Octets for 64-bit Windows with Debian's MinGW-w64
# (g++-mingw-w64-x86-64-posix): the Windows tests' build, since its programs run under
# 64-bit Wine (wine64) on any x86-64 kernel, also one that runs no 32-bit program.
#   cmake -S . -B build-windows64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(octets_mingw x86_64-w64-mingw32)
set(octets_wine /usr/lib/wine/wine64)
set(octets_wine_arch win64)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW.cmake)
