#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says; prints what
# clang-format would change. Run `scripts/check-format.sh --fix` to format in place.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == --fix ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
