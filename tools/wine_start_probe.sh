#!/usr/bin/env bash
# Shows why 64-bit Wine starts through its preloader (scripts/deps.sh installs
# wine64-preloader). Not a test of the suite: it starts Wine tens of thousands of times
# and wants a loaded machine (run it beside a build).
#   tools/wine_start_probe.sh [LOOPS [STARTS]]
# Builds a bare hello.exe (MinGW-w64, none of Octets' code), boots a prefix with its
# persistent server and a keeper, as the tests do, and starts hello.exe STARTS times in
# each of LOOPS loops side by side (8 and 5000 if not given): first as without the
# preloader (WINELOADERNOEXEC=1, so that the loader does not hand over to it), then
# through it. A start that does not print "hello" with status 0 is counted, with what
# Wine said (WINEDEBUG=err+all). Without the preloader, about one start in 8 000 ends at
# once with status 1: "failed to map the shared user data: c0000018".
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [[ ${1:-} != --inside ]]; then
    exec python3 "$here/../tests/support/run_isolated.py" --timeout 7200 --output "$(mktemp -d)" \
        -- bash "$0" --inside "${1:-8}" "${2:-5000}"
fi
loops=$2 starts=$3
loader=/usr/lib/wine/wine64
work=$(mktemp -d)
printf '#include <stdio.h>\nint main(void) { puts("hello"); return 0; }\n' >"$work/hello.c"
x86_64-w64-mingw32-gcc -O2 -o "$work/hello.exe" "$work/hello.c" || exit 1
export WINEPREFIX=$work/prefix WINEARCH=win64 WINELOADER=$loader
set -a
source "$here/../scripts/wine-settings.env"
set +a
export WINEDEBUG=err+all
/usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1
"$loader" wineboot -i </dev/null >/dev/null 2>&1
mkfifo "$work/keeper-input"
"$loader" cmd.exe <"$work/keeper-input" >/dev/null 2>&1 &
exec 3>"$work/keeper-input"

# Starts hello.exe $starts times; keeps what Wine said of each start that failed.
start_loop() {
    local said=$1 i out status
    for ((i = 0; i < starts; i++)); do
        out=$("$loader" "$work/hello.exe" 2>"$said.now")
        status=$?
        if [[ $status != 0 || ${out%$'\r'} != hello ]]; then
            echo "status $status, output $(printf %q "$out"), Wine said: $(tr '\n' ' ' <"$said.now")" >>"$said"
        fi
    done
    rm -f "$said.now"
}

probe() {
    local what=$1 loop failed pids=()
    rm -f "$work"/said.*
    for ((loop = 0; loop < loops; loop++)); do
        start_loop "$work/said.$loop" &
        pids+=($!)
    done
    wait "${pids[@]}"
    failed=$(cat "$work"/said.* 2>/dev/null | wc -l)
    echo "$what: $failed of $((loops * starts)) starts failed"
    cat "$work"/said.* 2>/dev/null | sed 's/^/    /' | sort | uniq -c
}

[[ -e /usr/lib/wine/wine64-preloader ]] \
    || echo "wine64-preloader is not installed: both rounds run without it"
export WINELOADERNOEXEC=1
probe "without the preloader"
unset WINELOADERNOEXEC
probe "through the preloader"

exec 3>&-
/usr/lib/wine/wineserver -k </dev/null >/dev/null 2>&1
/usr/lib/wine/wineserver -w </dev/null >/dev/null 2>&1
rm -rf "$work"
