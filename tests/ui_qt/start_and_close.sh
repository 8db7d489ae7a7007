#!/usr/bin/env bash
# Starts the real program on a private X server with a window manager, with ARGUMENTS
# if given (which it must ignore), checks that its window "Form1" stands where it
# should with its outer frame and carries the program's icon, closes it with Alt+F4 as
# a user would, and expects the program to end at once with exit code 0.
#   start_and_close.sh path/to/octets [ARGUMENTS...]
set -euo pipefail
program=$1
shift
source "$(dirname "$0")/x11_session.sh"
start_x11_session

"$program" "$@" &
app=$!
x11_pids+=("$app")
window=$(wait_for_window Form1)

expected=$form1_frame
# The client area is fitted once the window manager has drawn its frame.
if ! retry_for 5 eval '[[ $(frame_geometry "$window") == "$expected" ]]'; then
    fail "outer frame is $(frame_geometry "$window"), expected $expected (left top width height)"
fi

# The window manager shows the icon Qt hands it as _NET_WM_ICON, which xprop lists as
# "Icon (16 x 16):" and so on. The program's own comes in every size a title bar or a
# task bar asks for; Qt's stand-in, when none is set, only in 48 x 48.
icons=$(xprop -id "$window" -notype _NET_WM_ICON 2>/dev/null | grep -ao 'Icon ([0-9]* x [0-9]*)' || true)
for size in 16 32 64; do
    grep -q "Icon ($size x $size)" <<<"$icons" \
        || fail "the window's icon has no $size x $size picture: ${icons//$'\n'/, }"
done

close_with_alt_f4 "$window" "$app"
echo "window at $expected, closed with Alt+F4, exit code 0"
