# The part of the MinGW-w64 toolchain files (i686-w64-mingw32.cmake,
# x86_64-w64-mingw32.cmake) that both share; each sets `octets_mingw` (the compiler's
# triple), `octets_wine` (the Wine loader for its programs) and `octets_wine_arch`
# (the kind of Wine prefix they run in) before including it.
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model (winpthread): the window reads and writes files on a thread
# of its own (std::async), and GoogleTest needs std::mutex and std::condition_variable,
# none of which GCC 12's win32 model has. winpthread is linked in like the rest of the
# runtime.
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

# Test programs run under Wine, in a Wine prefix of the build folder's own, so that no
# test touches the user's ~/.wine, with the settings every run of a Windows build here
# shares. WINELOADER names the loader for the programs Wine starts itself (Debian's
# `wine` script would pick the 32-bit one whenever it is installed).
set(OCTETS_WINE ${octets_wine} CACHE FILEPATH "Wine loader the tests run under")
set(OCTETS_WINEARCH ${octets_wine_arch} CACHE STRING "Kind of Wine prefix the tests run in")
set(OCTETS_WINEPREFIX "${CMAKE_BINARY_DIR}/wine-prefix" CACHE PATH "Wine prefix the tests run in")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-settings.env octets_wine_settings
     REGEX "^[A-Z]+=")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${OCTETS_WINEPREFIX} WINEARCH=${OCTETS_WINEARCH} WINELOADER=${OCTETS_WINE}
        ${octets_wine_settings} ${OCTETS_WINE})
