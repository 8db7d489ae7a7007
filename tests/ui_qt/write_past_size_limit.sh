#!/usr/bin/env bash
# Runs the real program under a file size limit of 1024 bytes (prlimit --fsize) on a
# private X server and converts a list of 2000 values over an older image of 3000
# bytes: the write fails instead of the program being killed, the error box says the
# file is too large, the older image stays whole, no temporary file is left, and the
# program carries on until it is closed. Also checks that the program ignores SIGPIPE
# as it ignores SIGXFSZ, so that a pipe whose reader has gone is reported the same way.
#   write_past_size_limit.sh path/to/octets
set -euo pipefail
program=$1
source "$(dirname "$0")/x11_session.sh"
command -v prlimit >/dev/null || fail "missing prlimit: run scripts/deps.sh test"
start_x11_session

folder=$x11_scratch/images
mkdir "$folder"
input=$folder/values.txt
output=$folder/image.bin
seq 1 2000 | tr '\n' ' ' >"$input"
head -c 3000 /dev/urandom >"$output"
older=$(sha256sum <"$output")

prlimit --fsize=1024 "$program" &
app=$!
x11_pids+=("$app")
window=$(wait_for_window Form1)

# Bits 13 (SIGPIPE) and 25 (SIGXFSZ), counted from 1, of the ignored signals' mask.
ignored=$((16#$(awk '/^SigIgn:/ { print $2 }' "/proc/$app/status")))
for signal in 13 25; do
    ((ignored >> (signal - 1) & 1)) || fail "signal $signal is not ignored"
done

xdotool windowactivate --sync "$window"
click_in "$window" "$button1_at"
answer_file_dialog "$input"
answer_file_dialog "$output"

# The error box is captioned with the application title; its text is read as a screen
# reader reads it.
box=$(wait_for_window octets) || { kill -0 "$app" 2>/dev/null || echo "the program died" >&2; exit 1; }
text=$(accessible_tree octets octets | awk -F '\t' '/^ *label\t/ { print $2 }') || true
[[ $text == *" : fichier trop grand." ]] \
    || fail "the error box said \"$text\", expected \"... : fichier trop grand.\""
[[ $text == *"$output"* ]] || fail "the error box does not name $output: \"$text\""
xdotool windowactivate --sync "$box"
xdotool key Return
retry_for 5 eval '! xdotool search --onlyvisible --name "^octets$" >/dev/null 2>&1' \
    || fail "the error box did not close"

[[ $(sha256sum <"$output") == "$older" ]] || fail "the older image was changed"
left=$(ls -A "$folder" | grep -vx -e values.txt -e image.bin || true)
[[ -z $left ]] || fail "left behind in the folder: $left"

close_with_alt_f4 "$window" "$app"
echo "under a 1024-byte limit: \"$text\", the older image kept, nothing left behind, exit code 0"
