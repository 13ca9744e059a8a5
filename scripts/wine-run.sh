#!/usr/bin/env bash
# Runs a Windows program under wine for the cross build: wine-run.sh PROGRAM.exe [ARGS...]
# (CMake's CROSSCOMPILING_EMULATOR, so ctest and test discovery come through here).
#
# The wine prefix lives in the build tree that holds PROGRAM, so builds never
# share state with each other or with $HOME. Many tests start at once: the first
# one sets the prefix up under a lock while the others wait.
#
# A session (the wineserver, wine's service processes and, when DISPLAY is
# unset, one Xvfb) is started here with its output detached and shared by every
# run of the build tree. Left to wine, the service processes would start inside
# the first test and hold its output pipes open, so that every test would last
# until they wind down. A watcher ends the session a few seconds after the last
# run; "wine-run.sh --stop BUILD_TREE" ends it at once (the end of a test stage).
set -euo pipefail
# A step of this script that fails would otherwise end it without a word.
trap 'rc=$?; [ "$rc" -eq 0 ] || echo "wine-run.sh: exit $rc at line $LINENO" >&2' EXIT

wine=${HOARDIX_WINE:-/usr/lib/wine/wine64}
wineserver=${HOARDIX_WINESERVER:-/usr/lib/wine/wineserver64}
[ -x "$wineserver" ] || wineserver=/usr/lib/wine/wineserver
idle_seconds=3

use_state() {
    state=$1
    export WINEPREFIX="$state/prefix"
    export WINEDEBUG=-all
    export WINEARCH=win64
    # No Mono or Gecko installer dialogs, no menu entries: the programs need none of it.
    export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
    exec 8>"$state/lock"   # guards set-up and the session
    exec 9>"$state/users"  # held shared by every run for as long as it lives
}

end_session() {
    "$wineserver" -k >/dev/null 2>&1 || true
    "$wineserver" -w >/dev/null 2>&1 || true
    [ -s "$state/xvfb.pid" ] && kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true
    rm -f "$state/xvfb.pid" "$state/xvfb.display" "$state/session.pid" "$state/keeper.fifo"
}

session_alive() { [ -s "$state/session.pid" ] && kill -0 "$(cat "$state/session.pid")" 2>/dev/null; }

if [ "${1:-}" = --stop ]; then
    [ -d "${2:-}/wine" ] || exit 0
    use_state "$(cd "$2" && pwd)/wine"  # wine takes only an absolute prefix
    flock 8
    flock -x 9  # running programs finish first
    end_session
    exit 0
fi

if [ "${1:-}" = --watch ]; then
    use_state "$2"
    idle=0
    while sleep 1; do
        flock 8
        [ "$(cat "$state/session.pid" 2>/dev/null)" = $$ ] || exit 0  # ended by --stop
        if flock -n -x 9; then
            idle=$((idle + 1))
            flock -u 9
        else
            idle=0
        fi
        if [ "$idle" -ge "$idle_seconds" ]; then
            end_session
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

# Everything started from here runs detached and without the lock files.
detached() { setsid "$@" </dev/null >/dev/null 2>&1 8>&- 9>&- & }

# -noreset: by default an X server resets when its last client leaves, and a
# program connecting at that moment is refused or cut off. Wine's desktop
# process leaves the display whenever no program uses it (the keeper below
# prevents that, but a killed keeper would not); a program whose display goes
# away ends at once, and with WINEDEBUG=-all without a word (its buffered
# output is lost too).
start_display() {
    local out="$state/xvfb.display"
    rm -f "$out"
    setsid Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1280x1024x24 3>"$out" </dev/null >/dev/null 2>&1 8>&- 9>&- &
    echo $! >"$state/xvfb.pid"
    for _ in $(seq 200); do
        [ -s "$out" ] && return
        kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null || break
        sleep 0.05
    done
    echo "wine-run.sh: Xvfb did not start" >&2
    exit 2
}

start_session() {
    end_session  # whatever a killed watcher left behind
    [ -n "${DISPLAY:-}" ] || start_display
    [ -s "$state/xvfb.display" ] && export DISPLAY=":$(cat "$state/xvfb.display")"
    "$wineserver" -p </dev/null >/dev/null 2>&1 8>&- 9>&-  # stays until the session ends
    # Wine's desktop process ends once no program is left on the desktop, and
    # the next program that needs it starts it again with that program's own
    # output handles: a test's output pipe would stay open, and ctest would
    # wait, until the desktop ended (the first test lasted the whole run). A
    # console waiting on a pipe no one writes keeps the desktop in use, and
    # the desktop (with the services) is brought up here with nothing to inherit.
    rm -f "$state/keeper.fifo"
    mkfifo "$state/keeper.fifo"
    setsid "$wine" cmd.exe <>"$state/keeper.fifo" >/dev/null 2>&1 8>&- 9>&- &
    "$wine" rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 8>&- 9>&- || true
    detached "$0" --watch "$state"
    echo $! >"$state/session.pid"
}

state=$(build_tree "$1")/wine
mkdir -p "$state"
use_state "$state"

flock 8
if [ ! -f "$WINEPREFIX/.ready" ]; then
    rm -rf "$WINEPREFIX"
    DISPLAY= "$wine" wineboot -i >"$state/wineboot.log" 2>&1 8>&- 9>&- || true
    "$wineserver" -w 8>&- 9>&-
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-run.sh: wineboot failed, see $state/wineboot.log" >&2; exit 2; }
    touch "$WINEPREFIX/.ready"
fi
session_alive || start_session
[ -z "${DISPLAY:-}" ] && [ -s "$state/xvfb.display" ] && export DISPLAY=":$(cat "$state/xvfb.display")"
flock -s 9
flock -u 8

# Not exec: this shell holds the users lock until the program ends, and wine
# must not pass the lock files on to anything it starts. From here on the
# status is the program's own.
trap - EXIT
run_wine() {
    local start
    start=$(date +%s%3N)
    rc=0
    "$wine" "$@" 8>&- 9>&- || rc=$?
    elapsed=$(($(date +%s%3N) - start))
}
run_wine "$@"
# Now and then (about once in 1,500 runs under a full suite) wine64 gives up
# within a few milliseconds, with status 1 and not a word, before the program
# has run at all; a program that does run takes 60 ms and more even when it
# fails at once. Such a launch is made again, once; a run that lasted longer
# is the program's own result and stands.
if [ "$rc" -ne 0 ] && [ "$elapsed" -lt 50 ]; then
    echo "wine-run.sh: wine gave up after $elapsed ms with status $rc before the program ran; starting it again" >&2
    run_wine "$@"
fi
[ "$rc" -eq 0 ] || echo "wine-run.sh: status $rc after $elapsed ms" >&2
exit "$rc"
