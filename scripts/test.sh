#!/usr/bin/env bash
# Builds Octets and runs the whole test suite, or the stages named:
#   scripts/test.sh [format] [sanitize] [fuzz] [linux] [windows]
#   format    the formatting check
#   sanitize  the core, the shared command and the window, with their end-to-end runs,
#             under AddressSanitizer and UndefinedBehaviorSanitizer
#   fuzz      the reader's fuzzer (clang, libFuzzer) for a bounded time
#   linux     everything of the Linux build: core, window, end-to-end runs, packages
#   windows   the 32-bit Windows programs and their packages in Release, as shipped
#             (MinGW-w64), and every Windows test under Wine, on the same sources
#             built for 64-bit Windows
# Every build here turns warnings into errors (OCTETS_WARNINGS_AS_ERRORS).
# Installs the Debian packages it needs first, and checks at the end that no process a
# test started (X servers, window managers, session buses, Wine and its servers, the
# program itself) outlived its test.
set -euo pipefail
cd "$(dirname "$0")/.."

all_stages=(format sanitize fuzz linux windows)
stages=("$@")
[[ ${#stages[@]} -gt 0 ]] || stages=("${all_stages[@]}")
for stage in "${stages[@]}"; do
    [[ " ${all_stages[*]} " == *" $stage "* ]] \
        || { echo "unknown stage \"$stage\"; the stages are: ${all_stages[*]}" >&2; exit 64; }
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
# the compiler's runtime (libstdc++, libgcc, winpthread).
check_only_system_dlls() {
    local dll others
    others=$(i686-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | while read -r dll; do
        [[ ${dll,,} =~ ^(kernel32|msvcrt|user32|gdi32|comdlg32|comctl32|shell32|ole32|oleaut32|oleacc|advapi32|shlwapi|uxtheme|version|shcore)\.dll$ ]] \
            || echo "$dll"
    done)
    [[ -z $others ]] || { echo "$1 needs DLLs that Windows does not have: $others" >&2; return 1; }
    echo "$1 needs no DLL but Windows' own"
}

stage_windows() {
    # Built as users build it (the README's commands), in Release: its packages are what
    # they download.
    echo "== Windows: the 32-bit programs and their packages, in Release (MinGW-w64)"
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build-windows -j "$jobs"
    cmake --build build-windows --target package
    check_only_system_dlls build-windows/ui/windows/Octets.exe
    check_only_system_dlls build-windows/cli/octets-convert.exe

    # 32-bit Wine needs a kernel that runs 32-bit programs, which not every machine's
    # does: the tests run the same sources built for 64-bit Windows, under 64-bit Wine,
    # so that they give the same answer on every machine.
    echo "== Windows: every test, on the 64-bit build under Wine"
    cmake -S . -B build-windows64 -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake -DOCTETS_BUILD_TESTS=ON \
          -DOCTETS_WARNINGS_AS_ERRORS=ON >/dev/null
    cmake --build build-windows64 -j "$jobs"
    # The installer and the zip, which the tests install and open.
    cmake --build build-windows64 --target package
    # The core's tests run one Wine program each in the build folder's prefix, served
    # by one Wine server for the whole stage (scripts/wine.sh), stopped at its end.
    (
        source scripts/wine.sh build-windows64
        ctest --test-dir build-windows64 --output-on-failure -j "$jobs"
    )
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
