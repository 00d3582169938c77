#!/usr/bin/env bash
# Starts the editor under a real X server (run by xvfb-run) in an empty
# folder, waits for its window and checks its caption, size and place.
set -euo pipefail
program=$1
folder=$(mktemp -d)
cd "$folder"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' | head -n 1)
[ -n "$window" ] || { echo "no window"; exit 1; }
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
[ "$(xdotool getwindowname "$window")" = "Vellomar Track Editor" ]
grep -q 'Geometry: 809x664' <<<"$geometry"
grep -q 'Position: 84,101' <<<"$geometry"
kill -0 "$pid"
echo "window shown"
