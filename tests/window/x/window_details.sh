#!/usr/bin/env bash
# The window's frame and its slot list under a real X server: the title bar
# hints the window gives the window manager, and the open slot list.
source "$(dirname "$0")/session.sh"

# The size hints fix the size (dragging the border resizes nothing); the
# Motif hints offer the maximise button and its function.
hints=$(xprop -id "$window" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
echo "$hints"
grep -q "minimum size: 809 by $window_height" <<<"$hints" || fail "no fixed minimum size"
grep -q "maximum size: 809 by $window_height" <<<"$hints" || fail "no fixed maximum size"
read -r flags functions decorations _ < <(sed -n 's/^_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = //p' <<<"$hints" | tr -d ',')
(( functions & 0x10 )) || fail "no maximise function in the Motif hints"
(( decorations & 0x40 )) || fail "no maximise button in the Motif hints"
(( decorations & 0x20 )) || fail "no minimise button in the Motif hints"

# The open slot list: a window of its own, taller than 20 lines of the font
# and shorter than all 36 entries would be.
click 368 410
popup=""
for _ in $(seq 30); do
    popup=$(xwininfo -root -children | awk '/^ *0x/ && !/Vellomar/ && /[0-9]+x[0-9]+\+/' |
        while read -r id _; do
            xwininfo -id "$id" | grep -q 'Map State: IsViewable' && echo "$id"
        done | head -n 1 || true)
    [ -n "$popup" ] && break
    sleep 0.1
done
[ -n "$popup" ] || fail "the slot list did not open"
height=$(xwininfo -id "$popup" | sed -n 's/^ *Height: //p')
echo "open slot list: $height pixels high"
(( height >= 20 * 13 )) || fail "the open list is $height pixels high, too low for 20 entries"
(( height < 36 * 13 )) || fail "the open list is $height pixels high: it shows all 36 entries"
xdotool key Escape
kill -0 "$pid"
echo "window details checked"
