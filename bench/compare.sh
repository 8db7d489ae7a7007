#!/usr/bin/env bash
# Times the core's conversion as a whole process against `wc -l` and a Python
# one-liner, on a 64 MiB value list of 5000 values spread over runs of tabs and line
# breaks, and reports each one's peak memory. Builds nothing: give it a build folder
# in which octets_convert and octets_sample_list are built, e.g.
#   cmake --build build --target octets_convert octets_sample_list && bench/compare.sh build
set -euo pipefail

build=${1:?usage: bench/compare.sh <build folder>}
convert=$(realpath "$build/bench/octets_convert")
[[ -x "$convert" && -x "$build/bench/octets_sample_list" ]] ||
    { echo "build the octets_convert and octets_sample_list targets in $build first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list=$work/padded.txt

"$build/bench/octets_sample_list" $((64 * 1024 * 1024)) "$list"

python_convert='import sys; t = open(sys.argv[1], "rb").read().split(); open(sys.argv[2], "wb").write(bytes((int(x[1:], 16) if x[:1] == b"$" else int(x)) & 255 for x in t))'

echo "Input: $(stat -c %s "$list") bytes, $(tr -s '\t\r\n' '\n' < "$list" | grep -c .) values"
hyperfine --warmup 3 --min-runs 20 --style basic \
    --command-name "octets_convert" "$convert $list $work/octets.bin" \
    --command-name "wc -l" "wc -l $list" \
    --command-name "python3 one-liner" "python3 -c '$python_convert' $list $work/python.bin"

cmp "$work/octets.bin" "$work/python.bin" && echo "Both byte images are identical ($(stat -c %s "$work/octets.bin") bytes)."

echo "Peak memory (maximum resident set size):"
for name in octets_convert "wc -l" python3; do
    case $name in
        octets_convert) command=("$convert" "$list" "$work/octets.bin") ;;
        "wc -l") command=(wc -l "$list") ;;
        python3) command=(python3 -c "$python_convert" "$list" "$work/python.bin") ;;
    esac
    kib=$(/usr/bin/time -f %M "${command[@]}" 2>&1 >/dev/null | tail -1)
    printf '  %-16s %6d KiB\n' "$name" "$kib"
done
