#!/usr/bin/env bash
# Times the whole conversion of the Windows build under Wine against the Linux build of
# the same commit, on the 64 MiB value list of bench/compare.sh, and what Wine itself
# costs: the Windows build asked for its version only.
# Builds nothing: give it a Linux and a Windows build folder in which octets_convert
# (octets-convert) and, on Linux, octets_bench_sample_list are built, e.g.
#   cmake --build build --target octets_convert octets_bench_sample_list
#   cmake --build build-windows64 --target octets_convert
#   bench/compare-windows.sh build build-windows64
# (build-windows, the 32-bit build, where the kernel runs 32-bit programs.)
set -euo pipefail

linux=${1:?usage: bench/compare-windows.sh <Linux build folder> <Windows build folder>}
windows=${2:?usage: bench/compare-windows.sh <Linux build folder> <Windows build folder>}
linux_convert=$(realpath "$linux/cli/octets-convert")
windows_convert=$(realpath "$windows/cli/octets-convert.exe")
[[ -x "$linux_convert" && -x "$linux/bench/octets_bench_sample_list" && -f "$windows_convert" ]] ||
    { echo "build octets_convert and octets_bench_sample_list in $linux, octets_convert in $windows" >&2
      exit 1; }

source "$(dirname "$0")/../scripts/wine.sh" "$windows"
work=$(mktemp -d)
trap 'stop_wine_server; rm -rf "$work"' EXIT

list=$work/padded.txt
"$linux/bench/octets_bench_sample_list" $((64 * 1024 * 1024)) "$list"
# Wine's drive Z: is the Linux root.
windows_path() { echo "Z:${1//\//\\}"; }

echo "Input: $(stat -c %s "$list") bytes"
hyperfine --warmup 5 --min-runs 60 --style basic \
    --command-name "octets-convert (Linux)" "$linux_convert $list $work/linux.bin" \
    --command-name "octets-convert.exe (Windows, Wine)" \
    "$WINELOADER $windows_convert '$(windows_path "$list")' '$(windows_path "$work/windows.bin")'" \
    --command-name "octets-convert.exe --version (Wine's own cost)" \
    "$WINELOADER $windows_convert --version"

cmp "$work/linux.bin" "$work/windows.bin" &&
    echo "Both byte images are identical ($(stat -c %s "$work/linux.bin") bytes)."
