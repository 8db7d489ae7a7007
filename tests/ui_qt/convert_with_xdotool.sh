#!/usr/bin/env bash
# Converts a value list with the real program on a private X server, driven with
# xdotool as a person would: click the button, type the list's path, Enter, wait
# through the pause for the second dialog, Enter on the pre-filled path (the list
# itself). Then checks the bytes written and Memo1's text, copied with Ctrl+A Ctrl+C.
# Also checks where the dialog stands on the screen, and that input given during the
# pause (typing into Memo2, clicking the button) is not handled.
#   convert_with_xdotool.sh path/to/octets
set -euo pipefail
program=$1
source "$(dirname "$0")/x11_session.sh"
command -v xclip >/dev/null || { echo "missing xclip: run scripts/deps.sh test" >&2; exit 1; }
start_x11_session

input=$x11_scratch/values.txt
printf '10 20 30\n' >"$input"

"$program" &
app=$!
x11_pids+=("$app")
window=$(wait_for_window Form1)
xdotool windowactivate --sync "$window"

# Each opening's frame is centred across the screen (1280 x 1024) and one third of the
# way down it.
check_dialog_frame() {
    local dialog left top width height expected_frame
    dialog=$(xdotool search --onlyvisible --name '^(Open|Ouvrir)$' | head -n 1)
    read -r left top width height <<<"$(frame_geometry "$dialog")"
    expected_frame="$(((1280 - width) / 2)) $(((1024 - height) / 3)) $width $height"
    [[ "$left $top $width $height" == "$expected_frame" ]] \
        || { echo "the $1 dialog's frame is $left $top $width $height, expected $expected_frame" >&2; exit 1; }
}

click_in "$window" "$button1_at"
retry_for 10 file_dialog_visible || { echo "the first file dialog did not open" >&2; exit 1; }
check_dialog_frame first
answer_file_dialog "$input"

# During the pause: type into Memo2 and click the button. Neither may be handled, now
# or once the pause is over.
printf 'untouched' | xclip -selection clipboard
click_in "$window" "$memo2_at"
xdotool type --delay 10 "typed"
click_in "$window" "$button1_at"

# The second dialog comes after the pause, pre-filled with the list's own path.
retry_for 10 file_dialog_visible || { echo "the second file dialog did not open" >&2; exit 1; }
check_dialog_frame second
answer_file_dialog
sleep 1
! file_dialog_visible || { echo "a click during the pause opened a third dialog" >&2; exit 1; }

expected_bytes="0a141e"
retry_for 5 eval '[[ $(od -An -tx1 "$input" | tr -d " \n") == "$expected_bytes" ]]' \
    || { echo "the file holds $(od -An -tx1 "$input"), expected $expected_bytes" >&2; exit 1; }

click_in "$window" "$memo2_at"
xdotool key ctrl+a ctrl+c
memo2=$(timeout 2 xclip -o -selection clipboard 2>/dev/null || true)
[[ $memo2 == untouched ]] || { echo "Memo2 took what was typed during the pause: \"$memo2\"" >&2; exit 1; }

click_in "$window" "$memo1_at"
xdotool key ctrl+a ctrl+c
memo1=""
read_memo1() {
    memo1=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [[ $memo1 == $'10\n20\n30' ]]
}
retry_for 5 read_memo1 || { echo "Memo1 holds \"$memo1\", expected 10, 20, 30 on three lines" >&2; exit 1; }

close_with_alt_f4 "$window" "$app"
echo "converted 10 20 30 into 0A 14 1E over the input, Memo1 listed them, exit code 0"
