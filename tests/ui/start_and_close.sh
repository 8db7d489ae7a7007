#!/usr/bin/env bash
# Starts the real program on a private X server with a window manager, checks that its
# window "Form1" stands where it should with its outer frame, closes it with Alt+F4 as
# a user would, and expects the program to end at once with exit code 0.
#   start_and_close.sh path/to/octets
set -euo pipefail
program=$1
source "$(dirname "$0")/x11_session.sh"
start_x11_session

"$program" &
app=$!
x11_pids+=("$app")
window=$(wait_for_window Form1)

expected=$form1_frame
# The client area is fitted once the window manager has drawn its frame.
if ! retry_for 5 eval '[[ $(frame_geometry "$window") == "$expected" ]]'; then
    echo "outer frame is $(frame_geometry "$window"), expected $expected (left top width height)" >&2
    exit 1
fi

xdotool windowactivate --sync "$window"
xdotool key --clearmodifiers alt+F4
if ! retry_for 5 eval '! kill -0 "$app" 2>/dev/null'; then
    echo "the program did not end after Alt+F4" >&2
    exit 1
fi
status=0
wait "$app" || status=$?
[[ $status -eq 0 ]] || { echo "exit code $status, expected 0" >&2; exit 1; }
echo "window at $expected, closed with Alt+F4, exit code 0"
