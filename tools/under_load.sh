#!/usr/bin/env bash
# Runs the end-to-end tests again and again on a machine made as busy as a shared CI
# machine gets: one busy loop per core, and a reader that keeps the kernel busy and the
# page cache churning through a sparse 64 GiB file. Not run by the test command: it
# takes long, and it is there to show that the end-to-end tests hold under load.
#   tools/under_load.sh [runs] [ctest regex]   default: 10 runs of '(ui_qt|ui_windows)\.end_to_end'
# Needs the build folders of scripts/test.sh (build, build-windows64). Prints each run's
# result and, at the end, how many passed for each test; the logs of failed runs stay in
# the scratch folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
pattern=${2:-'(ui_qt|ui_windows)\.end_to_end'}

scratch=$(mktemp -d)
load_pids=()
stop_load() {
    kill "${load_pids[@]}" 2>/dev/null || true
    wait "${load_pids[@]}" 2>/dev/null || true
    rm -f "$scratch/big"
}
trap stop_load EXIT

for ((core = 0; core < $(nproc); core++)); do
    bash -c 'while :; do :; done' &
    load_pids+=($!)
done
truncate -s 64G "$scratch/big"
bash -c "while :; do cat '$scratch/big' >/dev/null; done" &
load_pids+=($!)

echo "load: $(nproc) busy loops and a reader of a 64 GiB sparse file; logs in $scratch"
declare -A passed=() tried=()
for ((run = 1; run <= runs; run++)); do
    for build in build build-windows64; do
        [[ -d $build ]] || continue
        log=$scratch/run-$run-$build.log
        ctest --test-dir "$build" -R "$pattern" --output-on-failure >"$log" 2>&1 || true
        while read -r name result; do
            tried[$name]=$((${tried[$name]:-0} + 1))
            [[ $result != Passed ]] || passed[$name]=$((${passed[$name]:-0} + 1))
            echo "run $run: $name $result"
        done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+[* ]*([A-Za-z]+).*/\1 \2/p' "$log")
    done
done

echo "== passed, of $runs runs under load"
for name in $(printf '%s\n' "${!tried[@]}" | sort); do
    echo "$name: ${passed[$name]:-0}/${tried[$name]}"
done
