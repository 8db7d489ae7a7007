#!/usr/bin/env bash
# Runs the README's Makefile example as it stands, with this build's octets-convert:
# a folder of good lists gives every image; a wrong list stops make with the transcript
# the README shows, and the lists after it are left alone.
#   make_example.sh <folder of octets-convert> <README.md>
set -euo pipefail

program_dir=$(realpath "$1") readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first ```make block of the README, and the indented lines after "$ make".
sed -n '/^```make$/,/^```$/{/^```/d;p}' "$readme" >"$work/Makefile"
sed -n '/^    \$ make$/,/^$/{/^    \$ make$/d;/^$/d;s/^    //;p}' "$readme" >"$work/transcript"
[[ -s $work/Makefile && -s $work/transcript ]] || { echo "FAIL: no make example in $readme"; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
run_make() {
    (cd "$work" && env -i PATH="$program_dir:/usr/bin:/bin" LC_ALL=C.UTF-8 make 2>&1)
}

mkdir "$work/lists"
printf '10 20 30\n' >"$work/lists/a.txt"
printf '300 -1\n' >"$work/lists/b.txt"
printf '$ff\n' >"$work/lists/c.txt"
if ! output=$(run_make); then
    fail "make failed on good lists: $output"
fi
for row in "a 0a141e" "b 2cff" "c ff"; do
    read -r name bytes <<<"$row"
    got=$(od -An -tx1 "$work/lists/$name.bin" 2>/dev/null | tr -d ' \n' || true)
    [[ $got == "$bytes" ]] || fail "lists/$name.bin holds '$got', expected $bytes"
done
output=$(run_make) || fail "make failed with nothing to do: $output"
[[ $output == *"Nothing to be done"* ]] || fail "make redid images whose lists did not change: $output"

# A wrong list: make stops there, with octets-convert's message, as the README shows.
rm "$work"/lists/*.bin
printf '300 -1\n$ff\n12 34 3x\n' >"$work/lists/b.txt"
status=0
output=$(run_make) || status=$?
((status == 2)) || fail "make ended with $status on a wrong list, expected 2"
if [[ $output != "$(cat "$work/transcript")" ]]; then
    fail "make's transcript differs from the README's"
    diff <(echo "$output") "$work/transcript" || true
fi
[[ -f $work/lists/a.bin && ! -e $work/lists/b.bin && ! -e $work/lists/c.bin ]] ||
    fail "after the wrong list: $(ls "$work/lists")"

if ((failures > 0)); then
    exit 1
fi
echo "The README's Makefile converts a folder and stops at the first wrong list, as shown."
