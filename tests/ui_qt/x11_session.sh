# Sourced by the end-to-end tests and the screenshot script: starts a private X server
# (Xvfb) with the openbox window manager, and stops both when the sourcing shell exits.
# The tests run through tests/support/run_isolated.py, which gives them a session bus of
# their own, and a /tmp/.X11-unix and abstract sockets of their own: no other X server
# takes or removes their display. Every wait is bounded, and a failed one says what the
# screen held, or that the X server went away.
#   start_x11_session          sets DISPLAY, and HOME and the XDG folders to a scratch
#                              folder, so that nothing is written to the real ones
#   fail MESSAGE               says MESSAGE and what the screen holds (see describe_screen),
#                              then ends the test
#   wait_for_window NAME       prints the id of the visible window captioned NAME
#   frame_window WINDOW        prints the id of the frame the window manager put round it
#   frame_geometry WINDOW      prints "left top width height" of that outer frame
#   accessible_tree [--details] NAME [WINDOW]  prints what a screen reader learns of the
#                              program NAME (see accessible_tree.py)
#   answer_file_dialog [PATH]  waits for the file dialog, types PATH into its name field
#                              (or leaves it as it is) and reads it back, presses Enter,
#                              waits till it closes
#   close_with_alt_f4 WINDOW PID  closes WINDOW with Alt+F4 as a user would; the program
#                              PID must end at once, with exit code 0
# and window_layout.sh, where the window's parts stand.

for tool in Xvfb openbox xdotool xwininfo xprop import; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/deps.sh test" >&2; exit 1; }
done

source "$(dirname "${BASH_SOURCE[0]}")/window_layout.sh"

x11_pids=()
x11_server=
x11_display=
x11_scratch=$(mktemp -d)

# Newest first: the program, then the window manager, then the X server. The server has
# ended and been reaped when this returns: it removes its socket before it ends, so no
# later server's socket of the same number can be removed by it.
stop_x11_session() {
    local i
    if [[ -n $x11_server ]] && ! x11_server_running; then
        echo "the X server of display :$x11_display went away before the session's end" >&2
    fi
    for ((i = ${#x11_pids[@]} - 1; i >= 0; i--)); do
        kill "${x11_pids[i]}" 2>/dev/null || true
        wait "${x11_pids[i]}" 2>/dev/null || true
    done
    rm -rf "$x11_scratch"
}
trap stop_x11_session EXIT

# Retries `command...` every tenth of a second until it succeeds, for at most `seconds`
# of the clock (a slow command is not given more tries than fit).
retry_for() {
    local deadline
    deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    while true; do
        "$@" && return 0
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.1
    done
}

# The X server started by start_x11_session is still there (not ended, nor a zombie).
x11_server_running() {
    [[ -r /proc/$x11_server/stat && $(awk '{ print $3 }' "/proc/$x11_server/stat" 2>/dev/null) != Z ]]
}

# Says so by name when the session's X server went away, with what it said last.
report_x11_server_gone() {
    [[ -n $x11_server ]] && ! x11_server_running || return 0
    echo "the X server of display :$x11_display (Xvfb, pid $x11_server) went away"
    [[ ! -s $x11_scratch/xvfb.log ]] || { echo "what it said last:"; tail -n 20 "$x11_scratch/xvfb.log" | sed 's/^/  /'; }
}

# What the screen holds: every visible window that has a caption, with its class and
# place (* before the one that holds the input focus), what a screen reader reads of
# the program, and a screenshot kept in the test's output folder.
describe_screen() {
    local focus window shot
    report_x11_server_gone
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    echo "windows on the screen (* holds the input focus):"
    for window in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
        printf '  %s %s "%s" %s at %s\n' "$([[ $window == "$focus" ]] && echo '*' || echo ' ')" \
            "$window" "$(xdotool getwindowname "$window" 2>/dev/null)" \
            "$(xprop -id "$window" WM_CLASS 2>/dev/null | sed 's/^.*= //')" \
            "$(frame_geometry "$window" 2>/dev/null)"
    done
    if [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
        echo "what a screen reader reads of the program (role, name, text, states):"
        timeout 20 /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py" \
            --details octets 2>&1 | sed 's/^/  /' || true
    fi
    shot=${OCTETS_TEST_OUTPUT:-$x11_scratch}/screen.png
    if [[ -n ${OCTETS_TEST_OUTPUT:-} ]] && import -window root "$shot" 2>/dev/null; then
        echo "screenshot: $shot"
    fi
}

fail() {
    echo "FAILED: $*" >&2
    describe_screen >&2
    exit 1
}

start_x11_session() {
    local display_file=$x11_scratch/display
    # -noreset: an X server resets when its last client leaves, and drops a client that
    # was still connecting then. The window manager's first connection raced the first
    # xprop that asks whether it is up, and lost about once in 25 starts under load.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" 2>"$x11_scratch/xvfb.log" &
    x11_server=$!
    x11_pids+=("$x11_server")
    retry_for 10 test -s "$display_file" || { cat "$x11_scratch/xvfb.log" >&2; fail "Xvfb did not start"; }
    x11_display=$(head -n 1 "$display_file")
    export DISPLAY=":$x11_display"

    export HOME=$x11_scratch/home XDG_CONFIG_HOME=$x11_scratch/home/.config \
        XDG_RUNTIME_DIR=$x11_scratch/runtime
    mkdir -p "$XDG_CONFIG_HOME"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    # Qt offers its widgets to screen readers when an accessibility bus is there.
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
    openbox --sm-disable 2>"$x11_scratch/openbox.log" &
    x11_pids+=($!)
    retry_for 10 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' \
        || { cat "$x11_scratch/openbox.log" >&2; fail "openbox did not start"; }
}

wait_for_window() {
    local id
    id=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || true
    [[ -n $id ]] || fail "no window \"$1\" appeared"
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

# The text of the field that holds the keyboard focus in the file dialog, as a screen
# reader reads it.
focused_field_text() {
    accessible_tree --details octets | awk -F '\t' '$4 ~ /focused/ && $4 ~ /editable/ { print $3; exit }'
}

# Types `path` into the focused name field and reads it back until it shows the path:
# a key the X server hands over late or remapped would otherwise choose another file.
type_into_name_field() {
    local path=$1 tries seen=""
    for ((tries = 1; tries <= 3; tries++)); do
        xdotool key ctrl+a type --delay 5 "$path"
        shows_path() { seen=$(focused_field_text) && [[ $seen == "$path" ]]; }
        retry_for 5 shows_path && return 0
        echo "typed \"$path\" into the file dialog; its name field shows \"$seen\" (try $tries)" >&2
    done
    fail "the file dialog's name field does not show the path typed into it"
}

answer_file_dialog() {
    retry_for 10 file_dialog_visible || fail "the file dialog did not open"
    retry_for 10 file_dialog_focused || fail "the file dialog did not take the focus"
    [[ $# -eq 0 ]] || type_into_name_field "$1"
    xdotool key Return
    retry_for 5 eval '! file_dialog_visible' || fail "the file dialog did not close"
}

close_with_alt_f4() {
    local window=$1 app=$2 status=0
    xdotool windowactivate --sync "$window"
    xdotool key --clearmodifiers alt+F4
    retry_for 5 eval '! kill -0 "$app" 2>/dev/null' || fail "the program did not end after Alt+F4"
    wait "$app" || status=$?
    [[ $status -eq 0 ]] || fail "exit code $status, expected 0"
}

accessible_tree() {
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no D-Bus session: run under dbus-run-session"
    # Debian's own Python, which holds pyatspi, whatever else is on the PATH.
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/accessible_tree.py" "$@" 2>/dev/null
}
