# Sourced by the scripts that run the Windows build under Wine:
#   source scripts/wine.sh <Windows build folder>
# Sets the same prefix and settings as the tests' emulator (cmake/i686-w64-mingw32.cmake),
# and starts one persistent Wine server for that prefix, stopped again on exit.
# Processes that Wine starts inherit the caller's pipes and would keep a test's output
# open after it ended: a server started first, with its output sent away, and a
# prefix booted the same way serve every later run instead. Every wait is bounded.

export WINEPREFIX
WINEPREFIX=$(realpath "${1:?usage: source scripts/wine.sh <Windows build folder>}")/wine-prefix
export WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=

stop_wine_server() {
    timeout 60 wineserver -k </dev/null >/dev/null 2>&1 || true
    timeout 60 wineserver -w </dev/null >/dev/null 2>&1 || true
}

# A server left from an earlier run may be one that ends by itself: it is replaced.
stop_wine_server
mkdir -p "$WINEPREFIX"
timeout 60 wineserver -p </dev/null >/dev/null 2>&1
trap stop_wine_server EXIT
timeout 300 wineboot -i </dev/null >/dev/null 2>&1
