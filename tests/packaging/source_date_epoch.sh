#!/usr/bin/env bash
# Where the packages' time stamps come from (packaging/cpack/SourceDateEpoch.cmake),
# row by row: the caller's SOURCE_DATE_EPOCH, else the time of the source's last commit,
# else the date of the changelog's newest entry, also for a source that stands inside
# another repository without being one.
#   source_date_epoch.sh
set -euo pipefail

script=$(cd "$(dirname "$0")/../.." && pwd)/packaging/cpack/SourceDateEpoch.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A source with a changelog whose newest entry is of 2001-02-03 04:05:06 +0100, and an
# older one below it.
make_source() {
    mkdir -p "$1/packaging/debian"
    cat >"$1/packaging/debian/changelog" <<'CHANGELOG'
octets (2.0.0) unstable; urgency=medium

  * Newer.

 -- Octets developers <octets@example.org>  Sat, 03 Feb 2001 04:05:06 +0100

octets (1.0.0) unstable; urgency=medium

  * Older.

 -- Octets developers <octets@example.org>  Mon, 01 Jan 1990 00:00:00 +0000
CHANGELOG
}

# A repository whose last commit is of 2002-03-04 05:06:07 UTC, the source itself or
# its parent.
commit_all() {
    git -C "$1" init -q
    git -C "$1" add -A
    GIT_COMMITTER_DATE='2002-03-04T05:06:07Z' GIT_AUTHOR_DATE='2002-03-04T05:06:07Z' \
        git -C "$1" -c user.name=t -c user.email=t@example.org commit -qm source
}

make_source "$work/plain"
make_source "$work/repository" && commit_all "$work/repository"
mkdir -p "$work/outer" && make_source "$work/outer/inner" && commit_all "$work/outer"
make_source "$work/given"

printf 'include(%s)\nmessage("$ENV{SOURCE_DATE_EPOCH}")\n' "$script" >"$work/probe.cmake"

# Source, the caller's SOURCE_DATE_EPOCH ("-" for none), the epoch expected.
rows=(
    "plain - 981169506"
    "repository - 1015218367"
    "outer/inner - 981169506"
    "given 1234567890 1234567890"
)
failures=0
for row in "${rows[@]}"; do
    read -r source given expected <<<"$row"
    environment=(-u SOURCE_DATE_EPOCH)
    [[ $given == - ]] || environment=("SOURCE_DATE_EPOCH=$given")
    got=$(env "${environment[@]}" cmake -DCPACK_OCTETS_SOURCE_DIR="$work/$source" -P "$work/probe.cmake" 2>&1)
    if [[ $got == "$expected" ]]; then
        echo "ok: $source, SOURCE_DATE_EPOCH $given: $got"
    else
        echo "FAIL: $source, SOURCE_DATE_EPOCH $given: got '$got', expected $expected"
        failures=$((failures + 1))
    fi
done
echo "$((${#rows[@]} - failures)) passed, $failures failed"
((failures == 0))
