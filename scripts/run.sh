#!/usr/bin/env bash
# Builds Octets (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCTETS_BUILD_QT_UI=ON >/dev/null
cmake --build build --target octets
echo "Starting build/ui/qt/octets"
exec build/ui/qt/octets
