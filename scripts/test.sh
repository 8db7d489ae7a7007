#!/usr/bin/env bash
# Builds Octets and runs the whole test suite: the normal build with every test,
# the core and the window again under AddressSanitizer and UBSan (all but the
# package), the reader's fuzzer for a bounded time, and the core built for 32-bit
# Windows with its tests run under Wine. Installs the Debian packages it needs first.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh test
jobs=$(nproc)

echo "== Formatting"
scripts/check-format.sh

echo "== Core and window under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DOCTETS_SANITIZE=ON -DOCTETS_BUILD_UI=ON -DOCTETS_BUILD_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== Reader fuzzer (clang, libFuzzer)"
CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DOCTETS_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure

echo "== Everything"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOCTETS_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure

echo "== Core for 32-bit Windows (MinGW-w64), tested under Wine"
cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake -DOCTETS_BUILD_TESTS=ON >/dev/null
cmake --build build-windows -j "$jobs"
# The installer and the zip, which the tests install and open.
cmake --build build-windows --target package
source scripts/wine.sh build-windows
ctest --test-dir build-windows --output-on-failure -j "$jobs"
