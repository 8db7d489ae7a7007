#!/usr/bin/env bash
# Times the round trip of a 5000-byte image through a value list, as whole processes:
# `octets-convert --to-list` and `octets-convert` back, beside `xxd -p` and `xxd -r -p`
# doing the same through hexadecimal text. Each direction runs alone (hyperfine, no
# shell; the list also to standard output, which hyperfine sends to /dev/null, where
# nothing is flushed to disk), then both one after the other in `sh -c`. Checks that both round trips give
# the image back. Builds nothing: give it a build folder in which octets_convert is
# built, e.g.
#   cmake --build build --target octets_convert && bench/round-trip.sh build
set -euo pipefail

build=${1:?usage: bench/round-trip.sh <build folder>}
convert=$(realpath "$build/cli/octets-convert")
[[ -x "$convert" ]] || { echo "build the octets_convert target in $build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

head -c 5000 /dev/urandom >"$work/image.bin"
cd "$work"
"$convert" -r image.bin list.txt
xxd -p image.bin hex.txt
echo "Image: 5000 bytes; list: $(stat -c %s list.txt) bytes; hexadecimal: $(stat -c %s hex.txt) bytes"

hyperfine --warmup 3 --min-runs 50 --style basic -N \
    --command-name "octets-convert --to-list" "$convert --to-list image.bin list.txt" \
    --command-name "octets-convert --to-list, to standard output" "$convert --to-list image.bin" \
    --command-name "octets-convert (back)" "$convert list.txt back.bin" \
    --command-name "xxd -p" "xxd -p image.bin hex.txt" \
    --command-name "xxd -r -p (back)" "xxd -r -p hex.txt xxd.bin"
hyperfine --warmup 3 --min-runs 50 --style basic \
    --command-name "octets-convert round trip" \
    "$convert --to-list image.bin list.txt && $convert list.txt back.bin" \
    --command-name "xxd round trip" "xxd -p image.bin hex.txt && xxd -r -p hex.txt xxd.bin"
cmp image.bin back.bin && cmp image.bin xxd.bin && echo "Both round trips give the image back."
