#!/usr/bin/env bash
# Builds the Debian package into a folder of its own and runs Debian's own checker on
# it: lintian must report nothing, neither error nor warning.
#   lintian.sh BUILD_DIR VERSION
set -euo pipefail

build_dir=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/log" 2>&1; then
    cat "$work/log"
    echo "FAIL: cpack failed"
    exit 1
fi
deb=$work/package/octets_${version}_amd64.deb

# Informational tags are shown too, so that a failure tells the whole story; only
# errors and warnings fail. lintian warns that it runs as root, which is not about the
# package.
status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" \
    >"$work/report" 2>"$work/errors" || status=$?
cat "$work/report"
grep -v 'running with root privileges' "$work/errors" >&2 || true
if ((status != 0)) || grep -qE '^[EW]: ' "$work/report"; then
    echo "FAIL: lintian reports errors or warnings on $(basename "$deb")"
    exit 1
fi
echo "lintian reports no error and no warning on $(basename "$deb")."
