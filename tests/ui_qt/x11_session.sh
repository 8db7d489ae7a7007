# Sourced by the end-to-end tests and the screenshot script: starts a private X server
# (Xvfb) with the openbox window manager, and stops both when the sourcing shell exits.
# Every wait is bounded.
#   start_x11_session          sets DISPLAY, and HOME and the XDG folders to a scratch
#                              folder, so that nothing is written to the real ones
#   wait_for_window NAME       prints the id of the visible window captioned NAME
#   frame_window WINDOW        prints the id of the frame the window manager put round it
#   frame_geometry WINDOW      prints "left top width height" of that outer frame
#   accessible_tree NAME [WINDOW]  prints what a screen reader learns of the program
#                              NAME (see accessible_tree.py); needs a D-Bus session,
#                              so the script runs under dbus-run-session
#   answer_file_dialog [PATH]  waits for the file dialog, types PATH into its name field
#                              (or leaves it as it is), presses Enter, waits till it closes
#   close_with_alt_f4 WINDOW PID  closes WINDOW with Alt+F4 as a user would; the program
#                              PID must end at once, with exit code 0
# and window_layout.sh, where the window's parts stand.

for tool in Xvfb openbox xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/window_layout.sh"

x11_pids=()
x11_scratch=$(mktemp -d)

# Newest first: the program, then the window manager, then the X server.
stop_x11_session() {
    local i
    for ((i = ${#x11_pids[@]} - 1; i >= 0; i--)); do
        kill "${x11_pids[i]}" 2>/dev/null || true
        wait "${x11_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$x11_scratch"
}
trap stop_x11_session EXIT

# Retries `command...` every tenth of a second for at most `seconds`.
retry_for() {
    local seconds=$1 tries
    shift
    for ((tries = seconds * 10; tries > 0; tries--)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

start_x11_session() {
    local display_file=$x11_scratch/display
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>"$x11_scratch/xvfb.log" &
    x11_pids+=($!)
    retry_for 10 test -s "$display_file" || { echo "Xvfb did not start" >&2; cat "$x11_scratch/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$display_file")"

    export HOME=$x11_scratch/home XDG_CONFIG_HOME=$x11_scratch/home/.config \
        XDG_RUNTIME_DIR=$x11_scratch/runtime
    mkdir -p "$XDG_CONFIG_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Qt offers its widgets to screen readers when an accessibility bus is there.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    openbox --sm-disable 2>"$x11_scratch/openbox.log" &
    x11_pids+=($!)
    retry_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || { echo "openbox did not start" >&2; cat "$x11_scratch/openbox.log" >&2; exit 1; }
}

wait_for_window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [[ -n $id ]] || { echo "no window \"$1\" appeared" >&2; return 1; }
    echo "$id"
}

# The window manager's frame is the ancestor of the client window that is a child
# of the root window.
frame_window() {
    local window=$1 parent root
    root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
    while parent=$(xwininfo -tree -id "$window" | awk '/Parent window id:/ { print $4 }') \
        && [[ -n $parent && $parent != "$root" ]]; do
        window=$parent
    done
    echo "$window"
}

frame_geometry() {
    xwininfo -id "$(frame_window "$1")" | awk '
        /Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

# The file dialog's caption is Qt's, in the user's language.
file_dialog_visible() {
    xdotool search --onlyvisible --name '^(Open|Ouvrir)$' >/dev/null 2>&1
}

# Keys typed before the dialog holds the X server's input focus would go to the window
# behind it.
file_dialog_focused() {
    [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) =~ ^(Open|Ouvrir)$ ]]
}

answer_file_dialog() {
    retry_for 10 file_dialog_visible || { echo "the file dialog did not open" >&2; return 1; }
    retry_for 10 file_dialog_focused || { echo "the file dialog did not take the focus" >&2; return 1; }
    [[ $# -eq 0 ]] || xdotool key ctrl+a type --delay 5 "$1"
    xdotool key Return
    retry_for 5 eval '! file_dialog_visible' || { echo "the file dialog did not close" >&2; return 1; }
}

close_with_alt_f4() {
    local window=$1 app=$2 status=0
    xdotool windowactivate --sync "$window"
    xdotool key --clearmodifiers alt+F4
    retry_for 5 eval '! kill -0 "$app" 2>/dev/null' || { echo "the program did not end after Alt+F4" >&2; return 1; }
    wait "$app" || status=$?
    [[ $status -eq 0 ]] || { echo "exit code $status, expected 0" >&2; return 1; }
}

accessible_tree() {
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || { echo "no D-Bus session: run under dbus-run-session" >&2; return 1; }
    # Debian's own Python, which holds pyatspi, whatever else is on the PATH.
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py" "$@" 2>/dev/null
}
