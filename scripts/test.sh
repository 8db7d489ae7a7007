#!/usr/bin/env bash
# Builds Octets and runs the whole test suite, or the stages named:
#   scripts/test.sh [format] [sanitize] [fuzz] [linux] [windows] [reproducible] [windows32]
#   format    the formatting check
#   sanitize  the core, the shared command and the window, with their end-to-end runs,
#             under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      the reader's fuzzer (clang, libFuzzer) for a bounded time
#   linux     everything of the Linux build: core, window, end-to-end runs, packages
#   windows   the shipped Windows programs and their packages, in Release (MinGW-w64):
#             the 32-bit ones, checked without being run, and the 64-bit ones, built
#             with every Windows test, run under 64-bit Wine and packaged; where this
#             machine runs 32-bit Wine, every test again on a 32-bit Release build
#   reproducible  every package (the .deb, the 32-bit and 64-bit installers and zips)
#             built twice as the README builds them, in two build folders, with other
#             umasks, clocks and time zones, and compared byte for byte
#             (scripts/reproducible.sh)
#   windows32 not part of the whole run (it takes about 45 minutes the first time, and
#             about 30 minutes each later run): the shipped 32-bit programs themselves under
#             32-bit Wine, on a machine whose kernel runs no 32-bit program, through
#             qemu's user-mode emulator and an i386 Debian root kept in the build
#             folder (scripts/windows32.sh); OCTETS_WINDOWS32_FRESH=1 makes the root
#             again. It needs root; where it cannot run it says why and exits with 77.
# Every build here turns warnings into errors (OCTETS_WARNINGS_AS_ERRORS).
# Installs the Debian packages it needs first, and checks at the end that no process a
# test started (X servers, window managers, session buses, Wine and its servers, the
# program itself) outlived its test.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(format sanitize fuzz linux windows reproducible)
known_stages=("${all_stages[@]}" windows32)
stages=("$@")
[[ ${#stages[@]} -gt 0 ]] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
    [[ " ${known_stages[*]} " == *" $stage "* ]] \
        || { echo "unknown stage \"$stage\"; the stages are: ${known_stages[*]}" >&2; exit 64; }
done

scripts/deps.sh test
# Nothing of the caller's desktop reaches a test: those that need a display or a
# session bus bring their own (tests/support/run_isolated.py).
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
jobs=$(nproc)

# Every process started from here on carries this mark in its environment, which the
# last check looks for.
export OCTETS_TEST_RUN="$$.$(date +%s%N)"

stage_format() {
    echo "== Formatting"
    scripts/check-format.sh
}

stage_sanitize() {
    echo "== Core and window under AddressSanitizer and UndefinedBehaviorSanitizer"
    cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
          -DOCTETS_SANITIZE=ON -DOCTETS_BUILD_QT_UI=ON -DOCTETS_BUILD_TESTS=ON \
          -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build-sanitize -j "$jobs"
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
}

stage_fuzz() {
    echo "== Reader fuzzer (clang, libFuzzer)"
    CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DOCTETS_FUZZ=ON -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build-fuzz -j "$jobs"
    ctest --test-dir build-fuzz --output-on-failure
}

stage_linux() {
    echo "== Everything of the Linux build"
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCTETS_BUILD_TESTS=ON \
          -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build -j "$jobs"
    ctest --test-dir build --output-on-failure
}

# A Windows program of Octets is one file: it may import Windows' own DLLs only, never
# the compiler's runtime (libstdc++, libgcc, winpthread). The 64-bit objdump reads the
# programs of both kinds.
check_only_system_dlls() {
    local dll others
    others=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | while read -r dll; do
        [[ ${dll,,} =~ ^(kernel32|msvcrt|user32|gdi32|comdlg32|comctl32|shell32|ole32|oleaut32|oleacc|advapi32|shlwapi|uxtheme|version|shcore)\.dll$ ]] \
            || echo "$dll"
    done)
    [[ -z $others ]] || { echo "$1 needs DLLs that Windows does not have: $others" >&2; return 1; }
    echo "$1 needs no DLL but Windows' own"
}

# Built as users build it (the README's commands), in Release: its packages are what
# they download for 32-bit Windows.
build_shipped_windows() {
    echo "== Windows: the 32-bit programs and their packages, in Release (MinGW-w64)"
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build-windows -j "$jobs"
    cmake --build build-windows --target package
    check_only_system_dlls build-windows/ui/windows/Octets.exe
    check_only_system_dlls build-windows/cli/octets-convert.exe
}

# Builds the Release tree $1 for the toolchain $2 with its tests, packages it (the tests
# install and open the installer and the zip) and runs every test there under Wine.
test_windows_build() {
    local build=$1 toolchain=$2
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DOCTETS_BUILD_TESTS=ON \
          -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build "$build" -j "$jobs"
    cmake --build "$build" --target package
    check_only_system_dlls "$build/ui/windows/Octets.exe"
    check_only_system_dlls "$build/cli/octets-convert.exe"
    # The core's tests run one Wine program each in the build folder's prefix, served
    # by one Wine server for the whole stage (scripts/wine.sh), stopped at its end.
    (
        source scripts/wine.sh "$build"
        ctest --test-dir "$build" --output-on-failure -j "$jobs"
    )
    echo "== Windows: the tests ran on $build"
}

stage_windows() {
    build_shipped_windows

    # The 64-bit programs that users download are those of the tree the tests ran:
    # built in Release with the tests beside them, run under 64-bit Wine, and packaged.
    echo "== Windows: the 64-bit programs in Release, every test on them under 64-bit Wine," \
         "and their packages"
    test_windows_build build-windows64 cmake/x86_64-w64-mingw32.cmake

    # 32-bit Wine needs wine32:i386 and a kernel that runs 32-bit programs, which not
    # every machine's does. Where it starts, the same tests run on a 32-bit Release
    # build too; elsewhere the windows32 stage runs the shipped 32-bit programs.
    if native_32bit_wine; then
        echo "== Windows: every test again, on the 32-bit programs in Release under 32-bit Wine"
        test_windows_build build-windows32 cmake/i686-w64-mingw32.cmake
    else
        echo "== Windows: the 32-bit programs are not run here, 32-bit Wine does not start" \
             "($native_32bit_wine_said); scripts/test.sh windows32 runs them through qemu"
    fi
}

stage_reproducible() {
    scripts/reproducible.sh "$jobs"
}

# Whether 32-bit Wine starts on this machine by itself: its loader is installed and the
# kernel runs it, not an emulator registered for 32-bit programs (the windows32 stage's,
# far too slow for every test). Says why not in native_32bit_wine_said.
native_32bit_wine_said=
native_32bit_wine() {
    local loader=/usr/lib/wine/wine entry
    if [[ ! -x $loader ]]; then
        native_32bit_wine_said="$loader is not installed (wine32:i386)"
        return 1
    fi
    for entry in /proc/sys/fs/binfmt_misc/*; do
        if [[ -f $entry ]] && grep -qx enabled "$entry" && grep -q '^interpreter .*qemu-i386' "$entry"; then
            native_32bit_wine_said="32-bit programs run here through qemu ($entry)"
            return 1
        fi
    done
    if ! timeout 60 "$loader" --version </dev/null >/dev/null 2>&1; then
        native_32bit_wine_said="this kernel does not run $loader, a 32-bit program"
        return 1
    fi
}

# The shipped 32-bit programs themselves, under 32-bit Wine in an i386 Debian root
# through qemu (scripts/windows32.sh): octets-convert.exe through a short table, and
# Octets.exe driven on a private X server. Set-up and runs are timed apart.
stage_windows32() {
    echo "== Windows, 32-bit: the shipped programs under 32-bit Wine, through qemu"
    source scripts/windows32.sh
    windows32_check_machine
    local work=$PWD/build-windows32-run root=$PWD/build-windows32-root started
    # The trap runs after this function has returned, when its locals are gone.
    trap "windows32_end $(printf %q "$root")" EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    scripts/deps.sh windows32 \
        || windows32_refuse "Debian's packages for it (scripts/deps.sh windows32) cannot be installed"
    # A root to be made comes from Debian's archive: out of its reach, the stage stops
    # before it builds or removes anything.
    if [[ ${OCTETS_WINDOWS32_FRESH:-0} == 1 || ! -e $root/.octets-ready ]]; then
        windows32_check_archive
    fi
    build_shipped_windows
    # A run killed outright (KILL) leaves what it started in the root running.
    windows32_stop_root_processes "$root"
    rm -rf "$work"
    mkdir -p "$work/bin"
    # The window reader, for 32-bit Windows as the programs it reads, with the flags of
    # its CMake target (tests/ui_windows): the shipped build has no tests to make it.
    i686-w64-mingw32-g++-posix -std=c++20 -O2 -static -Wall -Wextra -Wconversion \
        -Wsign-conversion -Wcast-function-type -Werror -o "$work/WindowReader.exe" \
        tests/ui_windows/WindowReader.cpp -luser32 -lole32 -loleaut32 -loleacc -luuid

    windows32_register
    if [[ ${OCTETS_WINDOWS32_FRESH:-0} == 1 ]]; then
        windows32_say "OCTETS_WINDOWS32_FRESH=1: the i386 root is made again"
        rm -rf "$root" "$root.making" "$root.log" "$root.making.log"
    fi
    started=$(date +%s)
    windows32_make_root "$root"
    windows32_time "$started" "set-up"

    # Wine's loader and server as the tests call them, each run inside the root; the
    # tests' folders in /tmp and this worktree (the programs, the prefixes) are seen
    # there at their own paths.
    windows32_write_tools "$work/bin" "$root" "$PWD"
    local version
    version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-windows/CMakeCache.txt)
    # Each part in a copy of the prefix that the set-up booted, marked as whole: the
    # tests make anew a prefix without the mark (tests/support/wine_environment.py).
    local copy
    for copy in convert-prefix window-prefix; do
        cp -a "$root/root/prefix" "$work/$copy"
        : >"$work/$copy/octets-prefix-made"
    done

    # Each part runs sealed off as every test that starts real programs does
    # (tests/support/run_isolated.py), which stops whatever it leaves, Wine's daemons
    # among them. A prefix's start, emulated, takes minutes.
    local wine=(--env "OCTETS_WINE=$work/bin/wine" --env OCTETS_WINEARCH=win32
                --env OCTETS_WINE_START_SECONDS=1800)
    started=$(date +%s)
    windows32_wait_for python3 tests/support/run_isolated.py --timeout 3600 \
        --output "$work/convert-output" "${wine[@]}" \
        --env "OCTETS_WINEPREFIX=$work/convert-prefix" -- \
        python3 tests/windows32/convert.py build-windows/cli/octets-convert.exe "$version"
    windows32_time "$started" "octets-convert.exe"

    started=$(date +%s)
    windows32_wait_for python3 tests/support/run_isolated.py --timeout 3600 \
        --output "$work/window-output" "${wine[@]}" \
        --env "OCTETS_WINEPREFIX=$work/window-prefix" \
        --env "OCTETS_WINDOW_READER=$work/WindowReader.exe" -- \
        python3 tests/windows32/window.py build-windows/ui/windows/Octets.exe
    windows32_time "$started" "Octets.exe"
}

for stage in "${stages[@]}"; do
    "stage_$stage"
done

echo "== No process outlived its test"
if ! left=$(python3 tests/support/left_running.py "OCTETS_TEST_RUN=$OCTETS_TEST_RUN"); then
    echo "still running after the tests ended:" >&2
    echo "$left" >&2
    exit 1
fi
echo "none left"
