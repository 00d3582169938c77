#!/usr/bin/env bash
# A user's session under a real X server, with real pointer and key events:
# a tile picked from the map with Ctrl and a press, strokes painted, the last
# one undone with Ctrl+Z, the track saved, and the file checked.
source "$(dirname "$0")/session.sh"

wall=100 road=50 grass=20

# Cell (10, 5) gets the wall tile; then the road tile becomes the primary.
choose_tile 1 "$wall"
stroke 1 5 10 10
choose_tile 1 "$road"
# Ctrl+left press on the wall cell: the wall is the primary tile again, and
# the cell keeps its wall (the press paints nothing).
ctrl_press 1 10 5
stroke 1 10 20 23
# Ctrl+right press on the same cell: the wall is the secondary tile too.
choose_tile 3 "$grass"
ctrl_press 3 10 5
stroke 3 11 20 21
# A last stroke of grass, undone with Ctrl+Z (the focus is in the slot list).
choose_tile 1 "$grass"
stroke 1 12 20 23
xdotool key ctrl+z
sleep 0.3
save

expect_code 10 5 "$wall" "a Ctrl press paints nothing"
for c in 20 21 22 23; do expect_code "$c" 10 "$wall" "painted with the tile picked by Ctrl+left"; done
for c in 20 21; do expect_code "$c" 11 "$wall" "painted with the tile picked by Ctrl+right"; done
for c in 20 21 22 23; do expect_code "$c" 12 0 "the stroke undone by Ctrl+Z"; done
expect_code 19 10 0 "outside every stroke"
expect_code 24 10 0 "outside every stroke"
kill -0 "$pid"
echo "picker, strokes, undo and save checked"
