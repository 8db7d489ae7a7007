#!/usr/bin/env bash
# Measures the program's start-up beside a bare Qt window with the same four widgets
# (octets_ui_qt_bare_window), in one run on one private X server with the openbox window
# manager: the time from the exec to the mapped window, and the memory after a second
# idle, medians of RUNS starts taken in turn.
#   bench/ui_qt/startup.sh [BUILD_DIR [RUNS]]
set -euo pipefail
build=$(realpath "${1:-build}")
cd "$(dirname "$0")/../.."
runs=${2:-21}
waiter=$build/bench/ui_qt/octets_ui_qt_map_waiter
for program in "$build/ui/qt/octets" "$build/bench/ui_qt/octets_ui_qt_bare_window" "$waiter"; do
    [[ -x $program ]] || { echo "missing $program: cmake --build $build" >&2; exit 1; }
done
source tests/ui_qt/x11_session.sh
start_x11_session
cd "$x11_scratch" # the file dialog, were it built, would list this empty folder

declare -A results
for ((run = 0; run < runs; run++)); do
    for name in octets bare; do
        case $name in
        octets) program=$build/ui/qt/octets ;;
        bare) program=$build/bench/ui_qt/octets_ui_qt_bare_window ;;
        esac
        results[$name]+="$("$waiter" 1000 "$program")"$'\n'
    done
done

# Prints the medians of the three columns of each program's lines, and the ratios.
{
    for name in octets bare; do
        awk -v name="$name" 'NF { print name, $0 }' <<<"${results[$name]}"
    done
} | awk -v runs="$runs" '
    function median(list, n,    i, j, t, v) {
        split(list, v, " ")
        for (i = 1; i <= n; i++)
            for (j = i + 1; j <= n; j++)
                if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
        return v[int((n + 1) / 2)]
    }
    { n[$1]++; s[$1] = s[$1] " " $2; r[$1] = r[$1] " " $3; p[$1] = p[$1] " " $4 }
    END {
        printf "%-8s %14s %10s %10s\n", "program", "start-up (ms)", "RSS (MiB)", "PSS (MiB)"
        for (k = 1; k <= 2; k++) {
            name = k == 1 ? "octets" : "bare"
            ms[name] = median(s[name], n[name]); rss[name] = median(r[name], n[name])
            pss[name] = median(p[name], n[name])
            printf "%-8s %14.1f %10.1f %10.1f\n", name, ms[name], rss[name] / 1024, pss[name] / 1024
        }
        printf "octets / bare: start-up %.2fx, RSS %.2fx, PSS %.2fx (medians of %d runs each)\n",
            ms["octets"] / ms["bare"], rss["octets"] / rss["bare"], pss["octets"] / pss["bare"], runs
    }'
