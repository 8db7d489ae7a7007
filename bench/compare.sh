#!/usr/bin/env bash
# Times octets-convert, the whole conversion as a process, against `xxd -r -p` and a
# Python one-liner doing the same conversion, on two value lists of 5000 values: the
# 64 MiB list whose values are spread over runs of tabs and line breaks, where reading
# is what counts, and the plain list of one value per line, where starting the process
# is what counts (`true`, which starts and does nothing, is the floor there). xxd reads
# the same list with each value written as its hexadecimal pair, the padding kept.
# Reports the peak memory of each on the 64 MiB list. Builds nothing: give it a build
# folder in which octets_convert and octets_bench_sample_list are built, e.g.
#   cmake --build build --target octets_convert octets_bench_sample_list && bench/compare.sh build
set -euo pipefail

build=${1:?usage: bench/compare.sh <build folder>}
convert=$(realpath "$build/cli/octets-convert")
[[ -x "$convert" && -x "$build/bench/octets_bench_sample_list" ]] ||
    { echo "build the octets_convert and octets_bench_sample_list targets in $build first" >&2; exit 1; }

# Debian's own Python, not whatever wrapper comes first on PATH.
python=/usr/bin/python3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/octets_bench_sample_list" $((64 * 1024 * 1024)) "$work/padded.txt"
"$build/bench/octets_bench_sample_list" plain "$work/plain.txt"

python_convert='import sys; t = open(sys.argv[1], "rb").read().split(); open(sys.argv[2], "wb").write(bytes((int(x[1:], 16) if x[:1] == b"$" else int(x)) & 255 for x in t))'
# Each value becomes its byte's two hexadecimal digits, everything between values stays.
to_hex='import re, sys; d = open(sys.argv[1], "rb").read(); open(sys.argv[2], "wb").write(re.sub(rb"[^\t\n\r ]+", lambda m: b"%02x" % ((int(m[0][1:], 16) if m[0][:1] == b"$" else int(m[0])) & 255), d))'

for name in padded plain; do
    list=$work/$name.txt
    "$python" -c "$to_hex" "$list" "$work/$name.hex"
    echo
    echo "Input: $name list, $(stat -c %s "$list") bytes, $(tr -s '\t\r\n' '\n' < "$list" | grep -c .) values"
    case $name in
        padded) floor=(--command-name "wc -l" "wc -l $list") ;;
        plain) floor=(--command-name "true" "true") ;;
    esac
    hyperfine --warmup 3 --min-runs 30 --style basic -N \
        --command-name "octets-convert" "$convert $list $work/octets.bin" \
        --command-name "xxd -r -p" "xxd -r -p $work/$name.hex $work/xxd.bin" \
        --command-name "python3 one-liner" "$python -c '$python_convert' $list $work/python.bin" \
        "${floor[@]}"
    cmp "$work/octets.bin" "$work/python.bin" && cmp "$work/octets.bin" "$work/xxd.bin" &&
        echo "The three byte images are identical ($(stat -c %s "$work/octets.bin") bytes)."
done

echo
echo "Peak memory on the padded list (maximum resident set size):"
list=$work/padded.txt
for name in octets-convert "xxd -r -p" python3 "wc -l"; do
    case $name in
        octets-convert) command=("$convert" "$list" "$work/octets.bin") ;;
        "xxd -r -p") command=(xxd -r -p "$work/padded.hex" "$work/xxd.bin") ;;
        python3) command=("$python" -c "$python_convert" "$list" "$work/python.bin") ;;
        "wc -l") command=(wc -l "$list") ;;
    esac
    kib=$(/usr/bin/time -f %M "${command[@]}" 2>&1 >/dev/null | tail -1)
    printf '  %-16s %6d KiB\n' "$name" "$kib"
done
