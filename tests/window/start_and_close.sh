#!/usr/bin/env bash
# Starts the editor under a real X server (run by xvfb-run) in an empty
# folder, closes its window as a user does, and expects it to end with
# status 0: in the sanitizer build, that is with no report, a leak included.
set -euo pipefail
program=$(realpath "$1")
close_window=$(realpath "$2")
folder=$(mktemp -d)
cd "$folder"
"$program" 2>"$folder/errors" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' | head -n 1)
[ -n "$window" ] || { echo "no window"; exit 1; }
sleep 0.5
"$close_window" "$window"
status=0
wait "$pid" || status=$?
cat "$folder/errors"
echo "the editor ended with status $status"
[ "$status" -eq 0 ]
