#!/usr/bin/env bash
# Installs the Debian packages that Octets needs and that this machine lacks.
#   scripts/deps.sh build     what building and starting the program needs
#   scripts/deps.sh windows   what building the Windows programs, installer and zip needs
#                             (see the README's "On Windows"), without the test tools
#   scripts/deps.sh test      all of both, plus what the test suite needs
#   scripts/deps.sh windows32 what the test command's windows32 stage adds
# Nothing is downloaded from anywhere but Debian's archive; a second run with
# everything present installs nothing and asks apt nothing.
set -euo pipefail

build_packages=(
    cmake ninja-build g++
    qt6-base-dev qt6-svg-dev qt6-translations-l10n libxcb1-dev
    librsvg2-bin
    libacl1-dev libattr1-dev
    scdoc
)
test_packages=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth openbox xdotool x11-utils xclip imagemagick
    desktop-file-utils appstream dpkg-dev file lintian diffoscope-minimal
    time python3 util-linux hyperfine make git xxd srecord gcc
    tmux bash-completion zsh fish
    dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 libx11-dev
    fuse3 python3-fusepy python3-xlib
)
# The Windows programs as shipped: the MinGW-w64 compilers for 32-bit and 64-bit
# Windows; MAINICON is made with librsvg2-bin and icoutils, the installers with nsis,
# whose clock faketime stops.
windows_packages=(
    cmake ninja-build
    g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix
    librsvg2-bin icoutils nsis faketime
)
# Their tests: 64-bit Wine (a kernel without IA-32 emulation runs no 32-bit Wine), with
# its preloader, which Debian only suggests. Without it the kernel may put the loader's
# heap on the page Wine needs at 0x7ffe0000 (the heap's place is random within 1 GiB
# above the loader, which lies 48 MiB below that page): one start in a few thousand
# then ends at once with status 1 and prints nothing.
windows_test_packages=(
    wine wine64 wine64-preloader
)
# The windows32 stage: qemu's user-mode emulator runs an i386 Debian root, made with
# debootstrap, that holds 32-bit Wine (scripts/windows32.sh).
windows32_packages=(qemu-user-static debootstrap)

case "${1:-build}" in
build) wanted=("${build_packages[@]}") ;;
windows) wanted=("${windows_packages[@]}") ;;
test) wanted=("${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
              "${windows_test_packages[@]}") ;;
windows32) wanted=("${windows32_packages[@]}") ;;
*)
    echo "usage: scripts/deps.sh [build | windows | test | windows32]" >&2
    exit 64
    ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
as_root=()
[[ $(id -u) -ne 0 ]] && as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
