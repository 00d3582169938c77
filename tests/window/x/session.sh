# Sourced by the scenarios under a real X server (run by xvfb-run): starts
# the editor given as $1 in an empty folder, waits for its window and gives
# helpers that press, drag and type through the X server, as a user would.
set -euo pipefail
program=$(realpath "$1")
folder=$(mktemp -d)
cd "$folder"
"$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$folder"' EXIT

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' | head -n 1)
[ -n "$window" ] || { echo "no window"; exit 1; }
# The window activates once shown: the slot list then holds the focus.
sleep 0.5

fail() { echo "FAIL: $*"; exit 1; }

# The form lies under the menu bar, above the status bar; both are one line
# of the font high, so the form's top is half of what the window adds to it.
window_height=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: [0-9]*x//p')
form_top=$(( (window_height - 664) / 2 ))

# Positions are in the form's client area (809 x 664).
point() { xdotool mousemove --window "$window" "$1" $(( $2 + form_top )); sleep 0.1; }
click() { point "$1" "$2"; xdotool click 1; sleep 0.2; }

# A map cell's middle, and the palette square of a tile code.
cell_x() { echo $((16 + $1 * 8 + 4)); }
cell_y() { echo $((8 + $1 * 8 + 4)); }
choose_tile() { # button code
    point $((536 + ($2 % 16) * 16 + 8)) $((8 + ($2 / 16) * 16 + 8))
    xdotool click "$1"; sleep 0.2
}
# A press, moves through the cells of one row and a release.
stroke() { # button row first_column last_column
    point "$(cell_x "$3")" "$(cell_y "$2")"
    xdotool mousedown "$1"; sleep 0.1
    for ((c = $3 + 1; c <= $4; c++)); do point "$(cell_x "$c")" "$(cell_y "$2")"; done
    xdotool mouseup "$1"; sleep 0.2
}
# A press on a cell with Ctrl held.
ctrl_press() { # button column row
    point "$(cell_x "$2")" "$(cell_y "$3")"
    xdotool keydown ctrl; sleep 0.1
    xdotool click "$1"; sleep 0.1
    xdotool keyup ctrl; sleep 0.2
}
save() {
    rm -f VLTRACK0.vlt
    click 460 412
    for _ in $(seq 50); do [ -s VLTRACK0.vlt ] && return; sleep 0.1; done
    fail "Save wrote no VLTRACK0.vlt"
}
# The code of a cell in the saved track file.
saved_code() { # column row
    sed -n "$(($2 + 1))p" VLTRACK0.vlt | cut -c $(($1 * 3 + 1))-$(($1 * 3 + 3)) | sed 's/^0*//;s/^$/0/'
}
expect_code() { # column row code what
    local got
    got=$(saved_code "$1" "$2")
    [ "$got" = "$3" ] || fail "cell ($1, $2) holds $got, not $3: $4"
}
