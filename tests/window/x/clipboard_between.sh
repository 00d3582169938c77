#!/usr/bin/env bash
# Two editors under one real X server: cells selected and copied in the
# first with real pointer and key events are pasted into the second through
# the system clipboard, placed by a press, and saved there.
source "$(dirname "$0")/session.sh"

road=50

# The first editor: three road cells in row 5, selected with "Select" and copied.
choose_tile 1 "$road"
stroke 1 5 10 12
click 670 288
point "$(cell_x 10)" "$(cell_y 5)"
xdotool mousedown 1; sleep 0.1
point "$(cell_x 11)" "$(cell_y 5)"
point "$(cell_x 12)" "$(cell_y 5)"
xdotool mouseup 1; sleep 0.2
xdotool key ctrl+c
sleep 0.3

# The second editor, in a folder of its own, over the first.
second_folder=$(mktemp -d)
(cd "$second_folder" && exec "$program") &
second_pid=$!
trap 'kill "$pid" "$second_pid" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$folder" "$second_folder"' EXIT
second=
for _ in $(seq 100); do
    second=$(xdotool search --onlyvisible --name '^Vellomar Track Editor$' | grep -vx "$window" | head -n 1 || true)
    [ -n "$second" ] && break
    sleep 0.1
done
[ -n "$second" ] || fail "no second window"
sleep 0.5
window=$second
cd "$second_folder"
xdotool windowfocus --sync "$window" || true
sleep 0.2

# Pasted: it floats under the pointer; a press places it.
point "$(cell_x 30)" "$(cell_y 20)"
xdotool key ctrl+v
sleep 0.3
point "$(cell_x 31)" "$(cell_y 21)"
xdotool click 1
sleep 0.3
save

for c in 31 32 33; do expect_code "$c" 21 "$road" "pasted from the other editor"; done
expect_code 30 21 0 "left of the block"
expect_code 34 21 0 "right of the block"
expect_code 31 20 0 "above the block"
expect_code 31 22 0 "below the block"
kill -0 "$pid"
kill -0 "$second_pid"
echo "a block copied in one editor pasted into another"
