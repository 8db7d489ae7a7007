#!/usr/bin/env bash
# Builds every package twice from this tree, as the README builds them (the Debian
# package in RelWithDebInfo, the 32-bit and 64-bit Windows programs in Release), in two
# build folders of different names and lengths, one inside the tree and one outside it,
# with different umasks, a clock days apart and another time zone, and compares every
# artefact byte for byte. On a difference it says which file inside differs, through
# diffoscope.
#   scripts/reproducible.sh [JOBS]
# Exits 1 when any artefact differs, naming each.
set -euo pipefail
cd "$(dirname "$0")/.."

# One build of everything into FOLDER; the caller sets its clock, zone and umask.
if [[ ${1:-} == --build-into ]]; then
    folder=$2 jobs=$3
    cmake -S . -B "$folder/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$folder/linux" -j "$jobs" --target package >/dev/null
    for arch in i686 x86_64; do
        cmake -S . -B "$folder/windows-$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_TOOLCHAIN_FILE="cmake/$arch-w64-mingw32.cmake" >/dev/null
        cmake --build "$folder/windows-$arch" -j "$jobs" --target package >/dev/null
    done
    exit 0
fi

jobs=${1:-4}
first=$PWD/build-reproducible
outside=$(mktemp -d /tmp/octets-reproducible.XXXXXX)
trap 'rm -rf "$outside"' EXIT
second=$outside/the-second-build-folder
rm -rf "$first"

echo "== Reproducible packages: first build, in $first (umask 022, TZ=UTC, the clock as it is)"
(umask 022 && TZ=UTC "$0" --build-into "$first" "$jobs")
echo "== Second build, in $second (umask 077, TZ=Pacific/Kiritimati, the clock 9 days ahead)"
# Ninja reads the monotonic clock to time its steps: only the calendar moves.
(umask 077 && TZ=Pacific/Kiritimati FAKETIME_DONT_FAKE_MONOTONIC=1 \
    faketime -f +9d "$0" --build-into "$second" "$jobs")

# What a user downloads, and the programs inside the Windows packages.
artefacts=(linux/SHA256SUMS)
for deb in "$first"/linux/*.deb; do artefacts+=("linux/${deb##*/}"); done
for arch in i686 x86_64; do
    artefacts+=("windows-$arch/SHA256SUMS" "windows-$arch/ui/windows/Octets.exe"
                "windows-$arch/cli/octets-convert.exe")
    for package in "$first/windows-$arch"/Octets-*.{exe,zip}; do
        artefacts+=("windows-$arch/${package##*/}")
    done
done

differ=()
for artefact in "${artefacts[@]}"; do
    if [[ ! -f $first/$artefact || ! -f $second/$artefact ]]; then
        echo "MISSING: $artefact was not written by both builds"
        differ+=("$artefact")
    elif cmp -s "$first/$artefact" "$second/$artefact"; then
        echo "same: $artefact ($(stat -c %s "$first/$artefact") bytes)"
    else
        echo "DIFFERENT: $artefact ($(cmp -l "$first/$artefact" "$second/$artefact" | wc -l) bytes differ)"
        differ+=("$artefact")
        if command -v diffoscope >/dev/null; then
            diffoscope --text - --max-text-report-size 20000 \
                "$first/$artefact" "$second/$artefact" | head -n 80 || true
        fi
    fi
done
if ((${#differ[@]} > 0)); then
    echo "FAIL: ${#differ[@]} of ${#artefacts[@]} artefacts differ between the two builds: ${differ[*]}"
    exit 1
fi
echo "All ${#artefacts[@]} artefacts are the same, byte for byte, in both builds."
