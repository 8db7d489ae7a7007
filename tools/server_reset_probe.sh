#!/usr/bin/env bash
# Shows why the tests' X servers run with -noreset. Not a test of the suite: it starts
# many X servers and wants a loaded machine (run it beside a build).
#   tools/server_reset_probe.sh [STARTS]
# Starts a session as tests/support/x_session.py does, STARTS times (200 if not given),
# with and without -noreset: Xvfb, then openbox, and xprop asking at once whether the
# window manager is up. Without -noreset the server resets each time xprop, its only
# client, leaves; an openbox still connecting then is dropped and says "Failed to open
# the display from the DISPLAY environment variable."
set -uo pipefail
starts=${1:-200}
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} != --inside ]]; then
    exec python3 "$here/../tests/support/run_isolated.py" --timeout 3600 --output "$(mktemp -d)" \
        -- bash "$0" --inside "$starts"
fi
starts=$2

openbox_lost() {
    local work server manager lost=0
    work=$(mktemp -d)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$work/display" 2>/dev/null &
    server=$!
    until [[ -s $work/display ]]; do sleep 0.01; done
    export DISPLAY=:$(head -n 1 "$work/display")
    openbox --sm-disable 2>/dev/null &
    manager=$!
    for _ in $(seq 30); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    done
    kill -0 "$manager" 2>/dev/null || lost=1
    kill "$manager" "$server" 2>/dev/null
    wait "$manager" "$server" 2>/dev/null
    rm -rf "$work"
    return $((1 - lost))
}

for options in "" "-noreset"; do
    lost=0
    for _ in $(seq "$starts"); do
        # shellcheck disable=SC2086 # no options is no argument
        openbox_lost $options 2>/dev/null && lost=$((lost + 1))
    done
    echo "Xvfb ${options:-without -noreset}: openbox lost its display $lost times in $starts starts"
done
