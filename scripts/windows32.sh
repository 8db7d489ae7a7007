# shellcheck shell=bash
# Sourced by scripts/test.sh's windows32 stage: the route by which a machine whose kernel
# runs no 32-bit program still runs the shipped 32-bit Windows programs under 32-bit Wine.
#   qemu's user-mode emulator, registered with binfmt_misc for i386 ELF programs, runs
#   an i386 Debian 12 root that holds 32-bit Wine; the root is entered with chroot in a
#   mount namespace of its own, so nothing it mounts outlives the command.
# Everything comes from Debian's archive. The root is made once and kept in the build
# folder given; making it takes about 18 minutes (Wine's first boot of its prefix is
# most of it), and the stage's whole first run about 45, so it is only made again when
# asked.
# The functions exit with windows32_cannot (77) where the machine cannot take this route.

windows32_cannot=77
windows32_scripts=$(realpath "$(dirname "${BASH_SOURCE[0]}")")
windows32_mirror=http://deb.debian.org/debian
windows32_suite=bookworm
# Registered under a name of this run's own, so that an entry that someone else made,
# or another run of the stage beside this one, is never the one removed: a run that
# ended took the emulator away from a run still going, whose Wine could start no
# program from then on.
windows32_binfmt_prefix=octets-qemu-i386
windows32_binfmt_name=$windows32_binfmt_prefix-$$
windows32_binfmt=/proc/sys/fs/binfmt_misc
windows32_binfmt_mounted_here=0
windows32_registered_here=0

windows32_say() {
    echo "windows32: $*" >&2
}

windows32_refuse() {
    windows32_say "cannot run here: $*"
    exit "$windows32_cannot"
}

# Asks the archive for the suite's Release file, the first thing that debootstrap fetches,
# through apt's own downloader: it reaches the archive as apt does (its settings, a
# proxy), and says in its own words what stopped it.
windows32_check_archive() {
    local url=$windows32_mirror/dists/$windows32_suite/Release folder said status=0
    folder=$(mktemp -d)
    said=$(timeout 120 /usr/lib/apt/apt-helper download-file "$url" "$folder/Release" 2>&1) \
        || status=$?
    if [[ $status -eq 0 ]] && ! grep -qx "Codename: $windows32_suite" "$folder/Release"; then
        said="what came back is not the Release file of $windows32_suite"
        status=1
    fi
    rm -rf "$folder"
    [[ $status -ne 124 ]] || said="no answer within 120 s"
    [[ $status -eq 0 ]] && return 0
    # apt's own line "E: Failed to fetch URL  cause", else all that it said.
    windows32_refuse "Debian's archive cannot be reached:" \
        "$(sed -n 's/^E: \(Failed to fetch .*\)/\1/p' <<<"$said" | grep . || echo "$url: $said")"
}

windows32_check_machine() {
    [[ $(id -u) -eq 0 ]] \
        || windows32_refuse "it needs root (binfmt_misc, debootstrap, chroot and mount namespaces)"
    if [[ ! -e $windows32_binfmt/register ]]; then
        grep -qw binfmt_misc /proc/filesystems \
            || windows32_refuse "this kernel has no binfmt_misc"
        mount -t binfmt_misc binfmt_misc "$windows32_binfmt" \
            || windows32_refuse "binfmt_misc cannot be mounted at $windows32_binfmt"
        windows32_binfmt_mounted_here=1
    fi
}

# qemu's own magic and mask for i386 ELF executables and shared objects
# (qemu-binfmt-conf.sh). F opens the emulator now, so that it runs inside the root too;
# O and C let set-user-id programs (apt's, in the root) run as they would natively.
windows32_register() {
    local entry=$windows32_binfmt/$windows32_binfmt_name left
    # Entries of runs killed outright (their process gone), and the one name that
    # earlier versions of the stage shared, are removed.
    for left in "$windows32_binfmt/$windows32_binfmt_prefix" "$windows32_binfmt/$windows32_binfmt_prefix"-*; do
        [[ -e $left ]] || continue
        [[ $left == "$windows32_binfmt/$windows32_binfmt_prefix" ]] \
            || ! kill -0 "${left##*-}" 2>/dev/null || continue
        echo -1 >"$left" || true
    done
    windows32_registered_here=1
    [[ -e $entry ]] && return 0
    local magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
    local mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf '%s' ":$windows32_binfmt_name:M::$magic:$mask:/usr/bin/qemu-i386-static:OCF" \
        >"$windows32_binfmt/register" \
        || { windows32_registered_here=0
             windows32_refuse "qemu-i386 cannot be registered with binfmt_misc"; }
}

windows32_unregister() {
    if [[ $windows32_registered_here -eq 1 && -e $windows32_binfmt/$windows32_binfmt_name ]]; then
        echo -1 >"$windows32_binfmt/$windows32_binfmt_name" || true
    fi
    windows32_registered_here=0
    # Another run's entry keeps the file system it stands in.
    if [[ $windows32_binfmt_mounted_here -eq 1 ]] \
        && ! compgen -G "$windows32_binfmt/$windows32_binfmt_prefix-*" >/dev/null; then
        umount "$windows32_binfmt" || true
        windows32_binfmt_mounted_here=0
    fi
}

# The processes whose root folder is $1: those that run inside the i386 root. Wine's
# server and the prefix's own processes leave their parents and their process group, and
# one that a stopped run left would hold the root's prefix and the emulator's CPU.
windows32_root_processes() {
    local root=$1 entry
    for entry in /proc/[0-9]*; do
        [[ $(readlink "$entry/root" 2>/dev/null) == "$root" ]] && echo "${entry#/proc/}"
    done
    return 0
}

# Stops every process inside the root $1: TERM, then KILL for those still there after
# ten seconds (an emulated Wine process may take that long to act on TERM).
windows32_stop_root_processes() {
    local root=$1 pids waited
    pids=$(windows32_root_processes "$root")
    [[ -n $pids ]] || return 0
    windows32_say "stopping what still runs in $root: ${pids//$'\n'/ }"
    # shellcheck disable=SC2086 # one word per process
    kill -TERM $pids 2>/dev/null || true
    for ((waited = 0; waited < 100; waited++)); do
        pids=$(windows32_root_processes "$root")
        [[ -n $pids ]] || return 0
        sleep 0.1
    done
    windows32_say "killing what is still there 10 s after TERM: ${pids//$'\n'/ }"
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
}

# Runs a command of the stage and waits for it in a way that a signal interrupts: bash
# runs the trap of a signal only once the command in the foreground has ended, and the
# stage's commands run for many minutes.
windows32_child=
windows32_wait_for() {
    local status=0
    "$@" &
    windows32_child=$!
    wait "$windows32_child" || status=$?
    windows32_child=
    return "$status"
}

# The stage's end, however it ends: nothing of it left running, and the emulator's
# entry gone from binfmt_misc. A command still running is asked to stop first, so that
# it cleans up after itself (run_isolated.py stops all that its test started).
windows32_end() {
    if [[ -n $windows32_child ]]; then
        kill -TERM "$windows32_child" 2>/dev/null || true
        wait "$windows32_child" 2>/dev/null || true
    fi
    windows32_stop_root_processes "$1"
    windows32_stop_root_processes "$1.making"
    windows32_unregister
}

# Runs a command inside the root with only the environment given (scripts/windows32-enter.sh).
windows32_run() {
    local root=$1
    shift
    (cd / && env -i HOME=/root LANG=C.UTF-8 "OCTETS_TEST_RUN=${OCTETS_TEST_RUN:-}" \
        "$windows32_scripts/windows32-enter.sh" "$root" "$@")
}

windows32_time() {
    local started=$1 what=$2
    windows32_say "$what: $(($(date +%s) - started)) s"
}

# Makes the root in $1 unless it is there already: debootstrap, then Wine, then a Wine
# prefix booted once (/root/prefix in the root), which every later run copies from.
# It is made under another name and renamed when whole, so that a set-up cut short is
# never taken for one that is ready.
windows32_make_root() {
    local root=$1
    if [[ -e $root/.octets-ready ]]; then
        windows32_say "the i386 root $root is ready from an earlier run"
        return 0
    fi
    local making=$root.making started
    rm -rf "$making"
    mkdir -p "$(dirname "$root")"
    started=$(date +%s)
    windows32_say "making an i386 Debian 12 root in $root (debootstrap)"
    windows32_wait_for unshare -m --propagation private \
        debootstrap --arch=i386 --variant=minbase "$windows32_suite" "$making" "$windows32_mirror" \
        >"$making.log" 2>&1 \
        || { tail -20 "$making.log" >&2; windows32_say "debootstrap failed (log: $making.log)"; return 1; }
    windows32_time "$started" "debootstrap"

    started=$(date +%s)
    windows32_say "installing 32-bit Wine in the root"
    windows32_wait_for windows32_run "$making" /bin/sh -ec '
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends wine wine32 \
            libx11-6 libxext6 libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 \
            libxcomposite1 libxfixes3 libfreetype6 libfontconfig1 fonts-dejavu-core
        apt-get clean' >>"$making.log" 2>&1 \
        || { tail -20 "$making.log" >&2; windows32_say "Wine could not be installed (log: $making.log)"; return 1; }
    windows32_time "$started" "Wine installed"

    started=$(date +%s)
    windows32_say "booting the Wine prefix once"
    local settings
    settings=$(grep '^[A-Z]' "$windows32_scripts/wine-settings.env")
    # shellcheck disable=SC2086 # NAME=VALUE words
    # Wine waits a bounded time for a new prefix's first boot, which emulated outlasts it
    # ("could not load kernel32.dll"); the boot goes on, and is waited for; a second
    # wineboot then shows that the prefix starts.
    windows32_wait_for windows32_run "$making" env WINEPREFIX=/root/prefix WINEARCH=win32 $settings \
        /bin/sh -c 'wineboot -i || :; wineserver -w; wineboot && wineserver -w' >>"$making.log" 2>&1 \
        || { tail -20 "$making.log" >&2; windows32_say "the Wine prefix did not boot (log: $making.log)"; return 1; }
    windows32_time "$started" "Wine prefix booted"

    touch "$making/.octets-ready"
    rm -rf "$root"
    mv "$making" "$root"
    mv "$making.log" "$root.log"
}

# Writes into the folder $1 the Wine loader and server that the tests call (OCTETS_WINE,
# and the server beside it), each running its namesake in the root $2 with the folder $3
# bound at its own path, and the mark of this test run in its environment.
windows32_write_tools() {
    local folder=$1 root=$2 bound=$3 tool
    local enter=$windows32_scripts/windows32-enter.sh
    mkdir -p "$folder"
    for tool in wine:wine wineserver:wineserver32; do
        {
            echo '#!/bin/sh'
            # The prefix that the set-up booted is up to date, and an update
            # (wineboot -u), emulated, outlasts the tests' bound on a prefix's start:
            # plain wineboot only starts the prefix's own processes.
            echo 'if [ "${1:-}" = wineboot ] && [ "${2:-}" = -u ]; then shift 2; set -- wineboot "$@"; fi'
            printf 'OCTETS_TEST_RUN=%q OCTETS_WINDOWS32_BIND=%q WINELOADER=/usr/lib/wine/wine \\\n' \
                "${OCTETS_TEST_RUN:-}" "$bound"
            printf '    exec %q %q /usr/lib/wine/%s "$@"\n' "$enter" "$root" "${tool#*:}"
        } >"$folder/${tool%%:*}"
        chmod +x "$folder/${tool%%:*}"
    done
}
