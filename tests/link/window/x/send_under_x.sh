#!/usr/bin/env bash
# "Send" in the real program under a real X server, started with
# --cable tie: a click on the button sends the slot's program file to a
# virtual calculator on the libraries' virtual link, which receives it byte
# for byte. Arguments: the editor, the virtual calculator, the packer's folder.
set -euo pipefail
program=$(realpath "$1")
calculator=$(realpath "$2")
packer=$(realpath "$3")
folder=$(mktemp -d)
temp=$(dirname "$(mktemp -u)")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; rm -rf "$folder"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cd "$folder"

# The slot VLTRACK0, selected at start, holds the sample track's program.
cp "$(dirname "$0")/../../../../examples/VLTRACK1.vlt" VLTRACK0.vlt
PATH="$packer:$PATH" "$program" --export VLTRACK0 . || fail "--export"

# The machine's one virtual link, in turn with the other tests that use it.
exec 9>"$temp/vellomar-virtual-link.lock"
flock 9

"$calculator" ti83p store report >ready 2>errors &
pids+=($!)
for _ in $(seq 200); do grep -q ready ready && break; sleep 0.05; done
grep -q ready ready || fail "the virtual calculator did not start: $(cat errors)"

"$program" --cable tie . &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' | head -n 1)
[ -n "$window" ] || fail "no window"
sleep 0.5
# "Send", at (688, 400, 73, 25) of the form, which lies under the menu bar
# (as tall as the status bar below it).
window_height=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: [0-9]*x//p')
xdotool mousemove --window "$window" 724 $((412 + (window_height - 664) / 2)); sleep 0.1
xdotool click 1
for _ in $(seq 200); do grep -q '^stored' report 2>/dev/null && break; sleep 0.05; done
grep -q '^stored VLTRACK0$' report || fail "the calculator stored nothing: $(cat errors)"

# The variable's data of the file (after its 55-byte header and the entry's
# 17-byte header): the size word and the 2103-byte block.
expected=$(od -An -tx1 -v -j72 -N2105 VLTRACK0.8xp | tr -d ' \n')
received=$(sed -n 's/^data //p' report)
[ "${#expected}" -eq 4210 ] || fail "the program file holds ${#expected} hex digits of data"
[ "$received" = "$expected" ] || fail "the calculator received other bytes than the file holds"
grep -q '^header 564c545241434b30 6 2105 0$' report || fail "header: $(grep header report)"
kill -0 "${pids[1]}" || fail "the window went"
echo "Send over --cable tie checked"
