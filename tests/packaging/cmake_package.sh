#!/usr/bin/env bash
# Builds a project that uses Octets's CMake package (tests/packaging/cmake_consumer):
# against a staging install, find_package(Octets) makes an image and a C array from a
# list, a program links the array and prints both; a changed list makes them again,
# and a wrong list stops the build with the command's message. Then the same project,
# built for Windows with MinGW-w64 and Octets as its subdirectory, runs this build's
# Linux command.
#   cmake_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build_dir=$(realpath "$1") source_dir=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! cmake --install "$build_dir" --prefix "$work/stage/usr" >"$work/log" 2>&1; then
    cat "$work/log"
    echo "FAIL: cmake --install failed"
    exit 1
fi
cp -r "$source_dir/tests/packaging/cmake_consumer" "$work/src"
printf '1 2 300\n' >"$work/src/table.txt"

# Builds the consumer in $1; the build's output is in $work/output.
build() {
    cmake --build "$1" -j 4 >"$work/output" 2>&1
}
configured() {
    local folder=$1
    shift
    cmake -S "$work/src" -B "$folder" -G Ninja "$@" >"$work/output" 2>&1 ||
        { cat "$work/output"; fail "the consumer does not configure: $*"; return 1; }
}

# 1. Against the staging install.
consumer=$work/installed
if configured "$consumer" -DCMAKE_PREFIX_PATH="$work/stage/usr"; then
    build "$consumer" || fail "the first build failed: $(cat "$work/output")"
    shown=$("$consumer/show" "$consumer/table.bin" || true)
    [[ $shown == $'array: 01 02 2c\nimage: 01 02 2c' ]] || fail "the program printed '$shown'"
    hex=$(cat "$consumer/hex/table.hex" 2>/dev/null || true)
    [[ $hex == $':03800000'*$'\n:00000001FF' ]] || fail "table.hex holds '$hex'"
    grep -qF "$work/stage/usr/bin/octets-convert" "$consumer/build.ninja" ||
        fail "the build does not run the installed octets-convert"

    build "$consumer" || fail "a build with nothing to do failed: $(cat "$work/output")"
    grep -q "no work to do" "$work/output" || fail "a build with nothing changed did: $(cat "$work/output")"

    printf '$ff 7\n' >"$work/src/table.txt"
    build "$consumer" || fail "the build after the list changed failed: $(cat "$work/output")"
    shown=$("$consumer/show" "$consumer/table.bin" || true)
    [[ $shown == $'array: ff 07\nimage: ff 07' ]] || fail "after the list changed, the program printed '$shown'"

    printf '1\n2 3x\n' >"$work/src/table.txt"
    if build "$consumer"; then
        fail "a wrong list did not stop the build"
    fi
    message="octets-convert: $work/src/table.txt:2:3: '3x' n'est pas une valeur entière correcte"
    grep -qxF "$message" "$work/output" || fail "the failed build did not say '$message': $(cat "$work/output")"
fi

# 2. Built for Windows, Octets as a subdirectory, this build's Linux command run.
printf '1 2 300\n' >"$work/src/table.txt"
consumer=$work/windows
if configured "$consumer" -DOCTETS_SOURCE_DIR="$source_dir" \
        -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/x86_64-w64-mingw32.cmake" \
        -DOCTETS_CONVERT_COMMAND="$build_dir/cli/octets-convert"; then
    build "$consumer" || fail "the Windows build failed: $(cat "$work/output")"
    kind=$(file -b "$consumer/show.exe" 2>/dev/null || true)
    [[ $kind == "PE32+ executable (console) x86-64"* ]] || fail "show.exe is '$kind'"
    image=$(od -An -tx1 "$consumer/table.bin" 2>/dev/null | tr -d '\n' || true)
    [[ $image == " 01 02 2c" ]] || fail "the Windows build's table.bin holds '$image'"
    grep -q "const unsigned char table\[3\]" "$consumer/table.c" 2>/dev/null ||
        fail "the Windows build's table.c: $(cat "$consumer/table.c" 2>/dev/null)"
    grep -qF "$build_dir/cli/octets-convert" "$consumer/build.ninja" ||
        fail "the Windows build does not run the Linux command"
fi

if ((failures > 0)); then
    exit 1
fi
echo "find_package(Octets) and add_subdirectory make images and C arrays in a build, for Linux and for Windows."
