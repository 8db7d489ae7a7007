# Sourced by the scripts that run a Windows build under Wine:
#   source scripts/wine.sh <Windows build folder>
# Sets the same loader, prefix and settings as the tests' emulator (cmake/MinGW.cmake):
# loader and prefix from the build folder's CMake cache, the settings from
# wine-settings.env; and starts one persistent Wine server for that prefix, stopped
# again on exit.
# Processes that Wine starts inherit the caller's pipes and would keep a test's output
# open after it ended: a server started first, with its output sent away, and a
# prefix booted the same way serve every later run instead. Every wait is bounded.

wine_build=$(realpath "${1:?usage: source scripts/wine.sh <Windows build folder>}")
wine_setting() {
    sed -n "s/^$1:[A-Z]*=//p" "$wine_build/CMakeCache.txt"
}
export WINEPREFIX WINEARCH WINELOADER
WINEPREFIX=$(wine_setting OCTETS_WINEPREFIX)
WINEARCH=$(wine_setting OCTETS_WINEARCH)
WINELOADER=$(wine_setting OCTETS_WINE)
set -a
source "$(dirname "${BASH_SOURCE[0]}")/wine-settings.env"
set +a
wineserver_program=$(dirname "$WINELOADER")/wineserver

stop_wine_server() {
    timeout 60 "$wineserver_program" -k </dev/null >/dev/null 2>&1 || true
    timeout 60 "$wineserver_program" -w </dev/null >/dev/null 2>&1 || true
}

# A server left from an earlier run may be one that ends by itself: it is replaced.
stop_wine_server
mkdir -p "$WINEPREFIX"
timeout 60 "$wineserver_program" -p </dev/null >/dev/null 2>&1
trap stop_wine_server EXIT
timeout 300 "$WINELOADER" wineboot -i </dev/null >/dev/null 2>&1
