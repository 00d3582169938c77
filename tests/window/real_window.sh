#!/usr/bin/env bash
# Starts the editor under a real X server (run by xvfb-run) in an empty
# folder, waits for its window and checks its caption, size and place.
source "$(dirname "$0")/x/session.sh"
geometry=$(xdotool getwindowgeometry "$window")
echo "$geometry"
[ "$(xdotool getwindowname "$window")" = "Vellomar Track Editor" ]
# The form's 809 x 664 and the menu bar and status bar above and below it.
grep -q "Geometry: 809x$((664 + 2 * form_top))" <<<"$geometry"
(( form_top > 0 ))
grep -q 'Position: 84,101' <<<"$geometry"
kill -0 "$pid"
echo "window shown"
