#!/usr/bin/env bash
# Takes the README's picture of the window, docs/screenshot.png: the program as built
# in build/, on a private X server with the openbox window manager, frame included.
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/ui/x11_session.sh
start_x11_session

build/ui/octets &
x11_pids+=($!)
window=$(wait_for_window Form1)
retry_for 5 eval '[[ $(frame_geometry "$window") == "286 327 435 300" ]]'
xdotool windowactivate --sync "$window"
sleep 0.5 # let the activation repaint
mkdir -p docs
import -window "$(frame_window "$window")" docs/screenshot.png
echo "docs/screenshot.png written"
