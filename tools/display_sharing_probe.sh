#!/usr/bin/env bash
# Shows what another X session on the same machine does to the display of a test run
# through run_isolated.py, as the end-to-end tests are. Not a test of the suite: it
# needs strace, and it starts X servers outside any test.
#   tools/display_sharing_probe.sh
# Three neighbours, each against a fresh test session (tests/support/x_session.py):
#   ending   an X server that ends as the test's starts (its removal of its socket
#            delayed by 15 s with strace, as a loaded machine delays it): does it remove
#            the socket of the test's server, which took the same number?
#   client   an X client of another session, on the test's display number: does it reach
#            the test's server (and so could type, focus or close windows there)? The
#            test marks its root window with OCTETS_PROBE="client".
#   gone     the test's X server is killed: what does the test see when it starts
#            openbox next (the Linux failure)?
#   replaced the test's X server is killed, and another session starts a server with
#            openbox: what does the test see when it asks for the input focus next (the
#            Windows failure), and what does its failure say?
set -uo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
neighbours=()
stop_neighbours() {
    local pid
    for pid in "${neighbours[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    neighbours=()
}
trap 'stop_neighbours; rm -rf "$work"' EXIT

wait_for_file() {
    local tries
    for ((tries = 0; tries < 300; tries++)); do
        [[ -s $1 ]] && return 0
        sleep 0.1
    done
    echo "probe: $1 did not come" >&2
    exit 1
}

# The test: a session as the end-to-end tests start it, which tells its display and
# its server's pid, waits until the neighbour has done its part, then looks.
cat >"$work/test.py" <<'EOF'
import os
import sys

from tests.support.x_session import TXSession, exit_code, failure, wait_for


def main():
    work, case = os.environ["PROBE_WORK"], os.environ["PROBE_CASE"]
    with TXSession() as session:
        display = session.display[1:]
        session.x("xprop", "-root", "-f", "OCTETS_PROBE", "8s", "-set", "OCTETS_PROBE", case)
        with open(os.path.join(work, "session"), "w") as told:
            told.write(f"{display} {session.x_server.pid}\n")
        wait_for("the neighbour to finish", lambda: os.path.exists(os.path.join(work, "go")), 30)
        if case == "ending":
            mine = os.path.exists(f"/tmp/.X11-unix/X{display}")
            print(f"test: my socket X{display} {'is there' if mine else 'was removed'}")
        elif case == "gone":
            session.start(["openbox", "--sm-disable"])
            wait_for("openbox", lambda: b"window id" in session.x(
                "xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout, 5)
        elif case == "replaced":
            focus = session.x("xdotool", "getwindowfocus", "getwindowname")
            print(f"test: X input focus on {(focus.stdout + focus.stderr).decode().strip()!r}")
            raise failure("a step of the test failed")
    return 0


sys.exit(exit_code(main))
EOF

session() {
    python3 tests/support/run_isolated.py --timeout 60 --output "$work/output" \
        --env PROBE_WORK="$work" --env PROBE_CASE="$1" -- python3 "$work/test.py" &
    test_runner=$!
    wait_for_file "$work/session"
    read -r display server <"$work/session"
    echo "test: display :$display, Xvfb pid $server"
}

finish() {
    touch "$work/go"
    wait "$test_runner"
    echo "test: exit status $?"
    stop_neighbours
    rm -f "$work/session" "$work/go"
}

echo "== ending: a neighbour's X server ends as the test's starts"
strace -o /dev/null -e trace=unlink -e inject=unlink:delay_enter=15000000 \
    Xvfb -displayfd 3 -nolisten tcp 3>"$work/ending" 2>/dev/null &
neighbours+=($!)
wait_for_file "$work/ending"
ending=$(pgrep -P "${neighbours[0]}" -x Xvfb)
echo "neighbour: display :$(cat "$work/ending"), Xvfb pid $ending; ended now"
kill "$ending"
# It has closed its listening sockets, the number is free; its socket file is not yet removed.
while grep -q "@/tmp/.X11-unix/X$(cat "$work/ending")\$" /proc/net/unix; do sleep 0.1; done
session ending
wait "${neighbours[0]}"
echo "neighbour: ended"
finish

echo "== client: a neighbour's X client on the test's display number"
session client
# Read only: outside the test, :$display may be another session's display.
echo "neighbour: on :$display, $(DISPLAY=:$display xprop -root OCTETS_PROBE 2>&1)"
finish

echo "== gone: the test's X server is killed"
session gone
kill "$server"
echo "neighbour: killed the test's Xvfb"
finish

echo "== replaced: the test's X server is killed; a neighbour starts a server and openbox"
session replaced
kill "$server"
Xvfb -displayfd 3 -nolisten tcp 3>"$work/replacing" 2>/dev/null &
neighbours+=($!)
wait_for_file "$work/replacing"
DISPLAY=:$(cat "$work/replacing") openbox --sm-disable 2>/dev/null &
neighbours+=($!)
sleep 2
echo "neighbour: display :$(cat "$work/replacing") with openbox"
finish
