#!/bin/sh
# Runs the Windows cases that need a nearly full disk (SmallDrive/*) on a file system
# of 64 KiB, mounted here around them and reached under Wine through its drive Z:,
# which is the root of the Linux file system.
#   small-drive.sh <command that runs the core's Windows test program...>
# Needs root, to mount; skipped (77) otherwise.
set -eu

if [ "$(id -u)" != 0 ]; then
    echo "skipped: needs root, to mount a small file system"
    exit 77
fi
place=$(mktemp -d)
unmount() {
    umount "$place" 2>/dev/null || true
    rmdir "$place"
}
trap unmount EXIT
if ! mount -t tmpfs -o size=64k,mode=0755 octets-small-drive "$place"; then
    echo "skipped: cannot mount a tmpfs here"
    exit 77
fi
OCTETS_SMALL_DRIVE_FOLDER="Z:$(printf '%s' "$place" | tr / '\\')" \
    "$@" --gtest_filter='SmallDrive/*' 2>&1
