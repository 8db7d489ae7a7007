#!/usr/bin/env bash
# Starts the real program on a private X server and reads its window as a screen
# reader does, through AT-SPI: each text box is announced with a French name that says
# what it holds, the button with its caption.
#   accessible_names.sh path/to/octets
set -euo pipefail
program=$1
source "$(dirname "$0")/x11_session.sh"
start_x11_session

"$program" &
x11_pids+=($!)
wait_for_window Form1 >/dev/null
tree=$(accessible_tree octets Form1) || fail "the program did not show itself to AT-SPI"

# Role and name of every component a reader can reach, in the window's order.
expected=$'text\tValeurs lues puis octets écrits
push button\tOuvre Fichier config
text\tNotes, à gauche
text\tNotes, à droite'
seen=$(awk -F '\t' '{ sub(/^ */, "") } $1 == "text" || $1 == "push button"' <<<"$tree")
if [[ $seen != "$expected" ]]; then
    fail "$(printf 'a screen reader reads:\n%s\nexpected:\n%s' "$seen" "$expected")"
fi
echo "the three text boxes and the button are announced by name"
