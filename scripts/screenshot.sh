#!/usr/bin/env bash
# Takes the README's picture of the window, docs/screenshot.png: the program as built
# in build/, on a private X server with the openbox window manager, frame included,
# caught during the pause of a conversion with the values it read listed.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/ui_qt/x11_session.sh
start_x11_session

input=$x11_scratch/config.txt
printf '12 34 56\r\n300 -1\r\n$ff $1FF\r\n' >"$input"

build/ui/qt/octets &
x11_pids+=($!)
window=$(wait_for_window Form1)
retry_for 5 eval '[[ $(frame_geometry "$window") == "$form1_frame" ]]'
xdotool windowactivate --sync "$window"
printf 'Pense-bête :\nconfig.txt\n→ octets.bin' | xclip -selection clipboard
click_in "$window" "$memo2_at"
xdotool key ctrl+v

click_in "$window" "$button1_at"
retry_for 10 eval 'xdotool search --onlyvisible --name "^(Open|Ouvrir)$" >/dev/null 2>&1'
sleep 0.3 # the name field takes the focus once the dialog is active
xdotool type --delay 5 "$input"
xdotool key Return
sleep 1 # well inside the pause, with the dialog gone
mkdir -p docs
import -window "$(frame_window "$window")" docs/screenshot.png
echo "docs/screenshot.png written"
