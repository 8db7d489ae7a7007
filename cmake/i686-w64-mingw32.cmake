# Cross-builds Octets for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686):
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
# Test programs run under Wine, in a Wine prefix of the build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The posix thread model (winpthread): Octets starts no thread of its own, but
# GoogleTest needs std::mutex and std::condition_variable, which GCC 12's win32 model
# does not have. winpthread is linked in like the rest of the runtime.
set(octets_mingw i686-w64-mingw32)
set(CMAKE_C_COMPILER ${octets_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${octets_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${octets_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${octets_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the compiler's own runtime is linked in, so nothing but
# Windows' own DLLs is needed to run it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine (Debian's wine and wine32:i386), in a 32-bit Wine prefix
# of the build folder's own, so that no test touches the user's ~/.wine. Wine's
# messages about what it does not implement would drown the tests' own output; Mono and
# Gecko are never needed, so a new prefix does not look for them.
find_program(OCTETS_WINE wine REQUIRED)
set(OCTETS_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${OCTETS_WINEPREFIX} WINEARCH=win32 WINEDEBUG=-all
        WINEDLLOVERRIDES=mscoree,mshtml= ${OCTETS_WINE})
