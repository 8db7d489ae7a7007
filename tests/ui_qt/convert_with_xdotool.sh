#!/usr/bin/env bash
# Converts a value list with the real program on a private X server, driven with
# xdotool as a person would: click the button, type the list's path, Enter, wait
# through the pause for the second dialog, Enter on the pre-filled path (the list
# itself). Then checks the bytes written and Memo1's text, copied with Ctrl+A Ctrl+C.
# Also checks where the dialog stands on the screen, and that input given during the
# pause (typing into Memo2, Return, Escape, clicking the button) is not handled.
#   convert_with_xdotool.sh path/to/octets
set -euo pipefail
program=$1
source "$(dirname "$0")/x11_session.sh"
command -v xclip >/dev/null || fail "missing xclip: run scripts/deps.sh test"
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
        || fail "the $1 dialog's frame is $left $top $width $height, expected $expected_frame"
}

click_in "$window" "$button1_at"
retry_for 10 file_dialog_visible || fail "the first file dialog did not open"
check_dialog_frame first
answer_file_dialog "$input"

# During the pause: type into Memo2, press Return and Escape, click the button. None
# may be handled, now or once the pause is over: a Return kept for later would confirm
# the second dialog before the user saw it, and write the image over the list.
printf 'untouched' | xclip -selection clipboard
click_in "$window" "$memo2_at"
xdotool type --delay 10 "typed"
xdotool key Return Escape
click_in "$window" "$button1_at"
! file_dialog_visible || fail "the second dialog was open before the input meant for the pause was given"

# The second dialog comes after the pause, pre-filled with the list's own path, and
# waits for the user: the list is unchanged until it is confirmed.
retry_for 10 file_dialog_visible || fail "the second file dialog did not open"
check_dialog_frame second
retry_for 10 file_dialog_focused || fail "the second file dialog did not take the focus"
list_bytes() { od -An -tx1 "$input" | tr -d ' \n'; }
prefilled=""
read_prefilled() { prefilled=$(focused_field_text) && [[ $prefilled == "$(basename "$input")" ]]; }
retry_for 5 read_prefilled \
    || fail "the second dialog's name field shows \"$prefilled\", expected $(basename "$input")"
[[ $(list_bytes) == 31302032302033300a ]] \
    || fail "the list holds $(list_bytes) before the second dialog was confirmed"
answer_file_dialog

expected_bytes="0a141e"
# The dialog is hidden before the program has left it: under load its file dialog was
# still being taken down, and the file not yet written, 5 s later.
retry_for 30 eval '[[ $(list_bytes) == "$expected_bytes" ]]' \
    || fail "the file holds $(list_bytes), expected $expected_bytes"

# Memo2 must hold only what is typed now, a marker, read back through the clipboard.
# Input is handled in the order it came: once the copy has reached the clipboard, the
# click given during the pause has been handled too; had it opened a third dialog, that
# modal dialog would have taken the marker and the copy.
click_in "$window" "$memo2_at"
xdotool type z
xdotool key ctrl+a ctrl+c
memo2=""
read_memo2() {
    memo2=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [[ $memo2 != untouched ]]
}
retry_for 5 read_memo2 || fail "Ctrl+C in Memo2 did not reach the clipboard"
[[ $memo2 == z ]] || fail "Memo2 holds \"$memo2\", expected only the marker z typed after the run"
! file_dialog_visible || fail "a click during the pause opened a third dialog"

click_in "$window" "$memo1_at"
xdotool key ctrl+a ctrl+c
memo1=""
read_memo1() {
    memo1=$(timeout 2 xclip -o -selection clipboard 2>/dev/null) && [[ $memo1 == $'10\n20\n30' ]]
}
retry_for 5 read_memo1 || fail "Memo1 holds \"$memo1\", expected 10, 20, 30 on three lines"

close_with_alt_f4 "$window" "$app"
echo "converted 10 20 30 into 0A 14 1E over the input, Memo1 listed them, exit code 0"
