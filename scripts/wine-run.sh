#!/usr/bin/env bash
# Runs a Windows program under wine for the cross build: wine-run.sh PROGRAM.exe [ARGS...]
# (CMake's CROSSCOMPILING_EMULATOR, so ctest and test discovery come through here).
#
# The wine prefix lives in the build tree that holds PROGRAM, so builds never
# share or reuse state from $HOME. Many tests start at once: the first one sets
# the prefix up under a lock while the others wait. Without DISPLAY, one Xvfb is
# shared by every run of this build tree; a watcher stops it (and the prefix's
# wineserver) once no run has been active for a few seconds, so nothing is left
# behind after ctest.
set -euo pipefail

wine=${HOARDIX_WINE:-/usr/lib/wine/wine64}
wineserver=${HOARDIX_WINESERVER:-/usr/lib/wine/wineserver64}
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver

stop_all() {
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w >/dev/null 2>&1 || true
    [ -s "$state/xvfb.pid" ] && kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid" "$state/xvfb.display"
}

# wine-run.sh --stop BUILD_TREE: the end of a test stage; waits for running
# programs, then stops the prefix's wine processes and the shared display.
if [ "${1:-}" = --stop ]; then
    state=$2/wine
    [ -d "$state" ] || exit 0
    export WINEPREFIX="$state/prefix"
    exec 8>"$state/lock" 9>"$state/users"
    flock 8
    flock -x 9
    stop_all
    exit 0
fi

# Watcher: once no run has held the users lock for three checks in a row, stop
# the prefix's wine processes and the display.
if [ "${1:-}" = --watch ]; then
    state=$2
    export WINEPREFIX="$state/prefix"
    exec 8>"$state/lock" 9>"$state/users"
    idle=0
    while :; do
        sleep 1
        flock 8
        if flock -n -x 9; then
            idle=$((idle + 1))
            flock -u 9
        else
            idle=0
        fi
        [ -s "$state/xvfb.pid" ] || exit 0  # stopped by --stop meanwhile
        if [ "$idle" -ge 3 ]; then
            stop_all
            exit 0
        fi
        flock -u 8
    done
fi

[ $# -ge 1 ] || { echo "usage: wine-run.sh PROGRAM.exe [ARGS...]" >&2; exit 2; }

# The build tree: the nearest directory above the program with a CMakeCache.txt.
build_tree() {
    local d
    d=$(cd "$(dirname "$1")" 2>/dev/null && pwd) || d=$PWD
    while [ "$d" != / ]; do
        [ -f "$d/CMakeCache.txt" ] && { echo "$d"; return; }
        d=$(dirname "$d")
    done
    echo "$PWD"
}

state=$(build_tree "$1")/wine
mkdir -p "$state"
export WINEPREFIX="$state/prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# No Mono or Gecko installer dialogs: the programs need neither.
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

exec 8>"$state/lock"   # guards set-up, the shared display and the users count
exec 9>"$state/users"  # held shared for as long as this run lives

start_display() {
    local out="$state/xvfb.display" pid
    rm -f "$out"
    setsid Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$out" >/dev/null 2>&1 </dev/null 8>&- 9>&- &
    pid=$!
    for _ in $(seq 100); do
        [ -s "$out" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    [ -s "$out" ] || { echo "wine-run.sh: Xvfb did not start" >&2; exit 2; }
    echo "$pid" >"$state/xvfb.pid"
    setsid "$0" --watch "$state" >/dev/null 2>&1 </dev/null 8>&- 9>&- &
}

display_alive() {
    [ -s "$state/xvfb.pid" ] && [ -s "$state/xvfb.display" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null
}

flock 8
if [ ! -f "$WINEPREFIX/.ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= "$wine" wineboot -i >"$state/wineboot.log" 2>&1 8>&- 9>&- || true
    "$wineserver" -w 8>&- 9>&-
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: wineboot failed, see $state/wineboot.log" >&2; exit 2; }
    touch "$WINEPREFIX/.ready"
fi
if [ -z "${DISPLAY:-}" ]; then
    display_alive || start_display
    export DISPLAY=":$(cat "$state/xvfb.display")"
fi
flock -s 9
flock -u 8

# Not exec: this shell holds the users lock until the program ends, and wine
# (whose wineserver outlives it) must not inherit the lock files.
"$wine" "$@" 8>&- 9>&-
