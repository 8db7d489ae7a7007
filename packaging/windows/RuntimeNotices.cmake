# cmake -DGCC_PACKAGE=... -DGCC_COPYRIGHT=... -DMINGW_PACKAGE=... -DMINGW_COPYRIGHT=...
#       -DGPL3=... -DNOTICES=... -P RuntimeNotices.cmake
# Writes, with Windows line ends, the notices of the runtime that MinGW-w64 links
# statically into every program: GCC's runtime libraries (libgcc,
# libstdc++) under GPL-3 with the GCC Runtime Library Exception, and mingw-w64's C
# runtime start-up code and winpthreads, each as Debian's package of it states it.

function(write_windows_text path text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${path} "${text}")
endfunction()

file(READ ${GCC_COPYRIGHT} gcc)
file(READ ${MINGW_COPYRIGHT} mingw)
file(READ ${GPL3} gpl3)
set(rule "================================================================================")
write_windows_text(${NOTICES} "\
Octets.exe and octets-convert.exe are linked statically with the runtime of the
compiler that built them, MinGW-w64's GCC:

- GCC's runtime libraries (libgcc, libstdc++), which the GCC Runtime Library
  Exception lets any program carry under the program's own licence;
- mingw-w64's C runtime start-up code and its POSIX threads library, winpthreads.

Their copyright notices and licences follow, as Debian states them for its packages
of that compiler (${GCC_PACKAGE} and ${MINGW_PACKAGE}). Where
those texts point to /usr/share/common-licenses/GPL-3, the GNU General Public
License, version 3, is the last text of this file.

${rule}
GCC runtime libraries (${GCC_PACKAGE})
${rule}

${gcc}
${rule}
mingw-w64 runtime and winpthreads (${MINGW_PACKAGE})
${rule}

${mingw}
${rule}
GNU General Public License, version 3
${rule}

${gpl3}")
