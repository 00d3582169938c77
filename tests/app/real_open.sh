#!/usr/bin/env bash
# Starts the real program under an X server (run by xvfb-run) with each of
# the window's command-line forms and checks the current folder it runs in
# (from /proc), what it writes to standard error, and the error box.
#   real_open.sh PROGRAM SAMPLE_TRACK
set -euo pipefail
program=$1
sample=$2
top=$(mktemp -d)
pid=
cleanup() {
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
    rm -rf "$top"
}
trap cleanup EXIT
mkdir "$top/tracks" "$top/start"
cp "$sample" "$top/tracks/VLTRACK1.vlt"
cp "$sample" "$top/tracks/other.vlt"

# open ARGUMENT: starts the program from $top/start, waits for its window.
open() {
    (cd "$top/start" && exec "$program" "$@" 2>"$top/err") &
    pid=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' >/dev/null
}
close() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}
cwd() { readlink "/proc/$pid/cwd"; }
fail() { echo "FAIL: $*"; cat "$top/err"; exit 1; }

open "$top/tracks"
[ "$(cwd)" = "$top/tracks" ] || fail "folder form runs in $(cwd)"
close

# The toolkit's own options are left to it.
open -style Fusion "$top/tracks"
[ "$(cwd)" = "$top/tracks" ] || fail "folder form after a toolkit option runs in $(cwd)"
close

open "$top/tracks/VLTRACK1.vlt"
sleep 0.5
[ "$(cwd)" = "$top/tracks" ] || fail "track file form runs in $(cwd)"
! grep -q '^vellomar:' "$top/err" || fail "track file form reported a failure"
close

open "$top/tracks/other.vlt"
timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar$' >/dev/null || fail "no error box"
[ "$(cwd)" = "$top/start" ] || fail "a refused file moved the program to $(cwd)"
grep -qxF "vellomar: $top/tracks/other.vlt is not the track file of a slot (VLTRACK0.vlt to VLTRACKZ.vlt)" "$top/err" ||
    fail "no message on standard error"
close
echo "window forms of the command line checked"
