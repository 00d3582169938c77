#!/usr/bin/env bash
# Starts the editor under a real X server (run by xvfb-run) in an empty
# folder, waits for its window and checks its caption, size and place.
source "$(dirname "$0")/x/session.sh"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
[ "$(xdotool getwindowname "$window")" = "Vellomar Track Editor" ]
grep -q 'Geometry: 809x664' <<<"$geometry"
grep -q 'Position: 84,101' <<<"$geometry"
kill -0 "$pid"
echo "window shown"
