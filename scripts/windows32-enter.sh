#!/usr/bin/env bash
# Runs a program of the i386 root that scripts/windows32.sh made, as if it were one of
# this machine's: same working folder, same environment (but PATH), same standard
# streams, same exit status.
#   windows32-enter.sh ROOT PROGRAM [ARGUMENTS...]
# The root sees this machine's /proc, /dev and /tmp with what is mounted below it (the X
# servers' sockets, a test's own among them; the tests' folders; Wine's server sockets),
# and the folders named in OCTETS_WINDOWS32_BIND (separated by ":") at their own paths; all of it is mounted in a mount namespace of
# the program's own, so nothing stays mounted when it ends.
# Wine's tools, started in one such namespace each, find each other's server through
# /tmp, which they all share.
set -euo pipefail
root=${1:?usage: windows32-enter.sh ROOT PROGRAM [ARGUMENTS...]}
shift
unset LD_PRELOAD LD_LIBRARY_PATH
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin
exec unshare -m --propagation private /bin/bash -euc '
    root=$1 binds=$2 folder=$3
    shift 3
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /tmp "$root/tmp"
    IFS=: read -ra folders <<<"$binds"
    for bound in "${folders[@]}"; do
        mkdir -p "$root$bound"
        mount --bind "$bound" "$root$bound"
    done
    exec unshare --root="$root" --wd="$folder" -- "$@"
' windows32-enter "$root" "${OCTETS_WINDOWS32_BIND:-}" "$PWD" "$@"
