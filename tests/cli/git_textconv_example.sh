#!/usr/bin/env bash
# Runs the usage guide's git example as it stands, with this build's octets-convert, in a
# scratch repository: every command after "$ " in the transcript that begins with the
# first "$ echo" after "#### Back from an image to a list", and what each writes must be
# the lines the usage guide shows after it.
#   git_textconv_example.sh <folder of octets-convert> <docs/USAGE.md>
set -euo pipefail

program_dir=$(realpath "$1") guide=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The indented block of the section, from its first "$ " line to the blank line after it.
sed -n '/^#### Back from an image to a list$/,/^#### \|^## /p' "$guide" |
    sed -n '/^    \$ /,/^$/{/^$/d;s/^    //;p}' >"$work/transcript"
grep -q '^\$ git config diff.octets.textconv "octets-convert --to-list"$' "$work/transcript" &&
    grep -q "^\\$ echo '\\*.bin diff=octets' >>.gitattributes$" "$work/transcript" ||
    { echo "FAIL: no git textconv example in $guide:"; cat "$work/transcript"; exit 1; }

# A repository and a home of the test's own: no global or system configuration, only a
# name and address for the commit, set in the repository.
mkdir "$work/home" "$work/repository"
run() {
    (cd "$work/repository" && env -i PATH="$program_dir:/usr/bin:/bin" HOME="$work/home" \
        LC_ALL=C.UTF-8 GIT_CONFIG_NOSYSTEM=1 bash -c "$1" 2>&1)
}
run 'git init -q && git config user.name Octets && git config user.email octets@example.org'

# Each command runs as the usage guide writes it; its output is compared with the lines that
# follow it up to the next command.
got=$work/got
: >"$got"
while IFS= read -r line; do
    if [[ $line == '$ '* ]]; then
        printf '%s\n' "$line" >>"$got"
        run "${line#\$ }" >>"$got" || echo "(exit status $?)" >>"$got"
    fi
done <"$work/transcript"

if ! diff -u "$work/transcript" "$got"; then
    echo "FAIL: the git example's transcript differs from the usage guide's (- guide, + run)"
    exit 1
fi
echo "The usage guide's git example shows the changed values of an image, as shown."
