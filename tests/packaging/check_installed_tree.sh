#!/usr/bin/env bash
# Checks what a user really gets, either from `cmake --install` into a staging
# prefix or from the Debian package that CPack builds:
#   check_installed_tree.sh install|deb BUILD_DIR APP_ID VERSION
# Every fault is reported before the script fails, so one run shows them all.
set -euo pipefail

mode=$1 build_dir=$2 app_id=$3 version=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
# The imported target's file for the build's configuration, as CMake names it.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
build_type=${build_type,,}
build_type=${build_type:-noconfig}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Everything the program installs, relative to the root, and nothing else.
expected_files=(
    usr/bin/octets
    usr/bin/octets-convert
    usr/share/man/man1/octets.1.gz
    usr/share/man/man1/octets-convert.1.gz
    usr/share/doc/octets/copyright
    usr/share/doc/octets/changelog.gz
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/lib/cmake/Octets/OctetsConfig.cmake
    usr/lib/cmake/Octets/OctetsConfigVersion.cmake
    usr/lib/cmake/Octets/OctetsByteImage.cmake
    usr/lib/cmake/Octets/OctetsTargets.cmake
    "usr/lib/cmake/Octets/OctetsTargets-$build_type.cmake"
    usr/share/bash-completion/completions/octets-convert
    usr/share/zsh/vendor-completions/_octets-convert
    usr/share/fish/vendor_completions.d/octets-convert.fish
)
icon_sizes=(16 32 48 64 128 256)
for size in "${icon_sizes[@]}"; do
    expected_files+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

# The Debian packages of the Qt libraries the program links, which the package must
# depend on.
qt_packages=(libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6)

# Leaves the installed tree in $root and its regular files, one per line, in
# $work/files.
case $mode in
install)
    if ! cmake --install "$build_dir" --prefix "$root/usr" >"$work/log" 2>&1; then
        cat "$work/log"
        fail "cmake --install failed"
        exit 1
    fi
    (cd "$root" && find . -type f -printf '%P\n') | sort >"$work/files"
    ;;
deb)
    if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/log" 2>&1; then
        cat "$work/log"
        fail "cpack failed"
        exit 1
    fi
    deb=$work/package/octets_${version}_amd64.deb
    if [[ ! -f $deb ]]; then
        ls "$work/package"
        fail "cpack did not write $(basename "$deb")"
        exit 1
    fi
    dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { sub(/^\.\//, "", $6); print $6 }' | sort >"$work/files"
    dpkg-deb -x "$deb" "$root"

    control_fields=(
        "Package      octets"
        "Version      $version"
        "Architecture amd64"
        "Section      utils"
    )
    for row in "${control_fields[@]}"; do
        read -r field want <<<"$row"
        got=$(dpkg-deb -f "$deb" "$field")
        [[ $got == "$want" ]] || fail "control field $field is '$got', not '$want'"
    done
    maintainer=$(dpkg-deb -f "$deb" Maintainer)
    address='<.+@.+>'
    [[ $maintainer =~ $address ]] || fail "Maintainer '$maintainer' gives no address"

    depends=$(dpkg-deb -f "$deb" Depends)
    depended_packages=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
    for package in "${qt_packages[@]}"; do
        grep -qxF "$package" <<<"$depended_packages" ||
            fail "Depends lacks $package: $depends"
    done
    ;;
*)
    echo "usage: $0 install|deb BUILD_DIR APP_ID VERSION" >&2
    exit 2
    ;;
esac

printf '%s\n' "${expected_files[@]}" | sort >"$work/expected"
while read -r missing; do
    fail "missing $missing"
done < <(comm -23 "$work/expected" "$work/files")
while read -r extra; do
    fail "unexpected file $extra (an install rule from elsewhere, or a misnamed file)"
done < <(comm -13 "$work/expected" "$work/files")

for program in octets octets-convert; do
    binary=$root/usr/bin/$program
    [[ -f $binary ]] || continue
    [[ -x $binary ]] || fail "usr/bin/$program is not executable"
    search_path=$(readelf -d "$binary" | grep -E '\((RPATH|RUNPATH)\)' || true)
    [[ -z $search_path ]] || fail "usr/bin/$program carries a library search path: $search_path"
    # Software centres find a package by the commands its metainfo provides.
    metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
    [[ ! -f $metainfo ]] || grep -q "<binary>$program</binary>" "$metainfo" \
        || fail "the metainfo's <provides> does not list $program"
    # Each program's page names it, and man reads it without a warning.
    page=$root/usr/share/man/man1/$program.1.gz
    [[ -f $page ]] || continue
    zcat "$page" | grep -qE "^$program \\\\?- " || fail "$program(1) does not name $program in NAME"
    warnings=$(zcat "$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l - 2>&1 >/dev/null || true)
    [[ -z $warnings ]] || fail "$program(1) gives man's warnings: $warnings"
done

# The changelog's latest entry is this version.
changelog=$root/usr/share/doc/octets/changelog.gz
if [[ -f $changelog ]]; then
    latest=$(zcat "$changelog" | head -1)
    [[ $latest == "octets ($version) "* ]] || fail "the changelog's latest entry is '$latest', not $version"
fi

for size in "${icon_sizes[@]}"; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [[ -f $png ]] || continue
    kind=$(file -b "$png")
    [[ $kind == "PNG image data, $size x $size,"* ]] || fail "the ${size}x${size} icon is $kind"
done

# What the menu launches and draws must be what was installed.
desktop_entry=$root/usr/share/applications/$app_id.desktop
desktop_references=(
    "Exec usr/bin/%s"
    "Icon usr/share/icons/hicolor/scalable/apps/%s.svg"
)
if [[ -f $desktop_entry ]]; then
    for row in "${desktop_references[@]}"; do
        read -r key pattern <<<"$row"
        value=$(sed -n "s/^$key=\([^ ]*\).*/\1/p" "$desktop_entry")
        # shellcheck disable=SC2059 # the pattern comes from the table above
        target=$(printf "$pattern" "$value")
        [[ -n $value && -f $root/$target ]] || fail "the desktop entry's $key=$value is not the installed $target"
    done
fi

# The validator of the installed tree also checks that the metainfo's
# launchable names a desktop entry that is really there.
if ! appstreamcli validate-tree --no-net --strict "$root" >"$work/validate" 2>&1; then
    cat "$work/validate"
    fail "appstreamcli validate-tree rejects the installed tree"
fi

if ((failures > 0)); then
    echo "$failures fault(s) in the $mode tree"
    exit 1
fi
echo "The $mode tree holds both programs, their manual pages, the command's shell completions, the desktop entry, icons, metainfo, copyright and changelog, and nothing else."
