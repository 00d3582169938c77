#!/usr/bin/env bash
# package_under_x.sh CPACK BUILD APP_ID, run by xvfb-run: builds the Debian
# package of the build folder, unpacks it with dpkg -x into a temporary root,
# starts the editor of that root in a fresh folder with nothing of the build
# on PATH, presses "Export -> .8xp" and waits for the program file; then
# its command line imports that file and exports it again.
set -euo pipefail
cpack=$1 build=$2 app=$3
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; [ -z "$pid" ] || wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

source "$(dirname "$0")/build_package.sh"
build_package "$cpack" "$build" "$work"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# From the binaries, the assembler of the export, and the link libraries
# the editor loads for "Send".
for dep in binutils-z80 libqt6widgets6 libtifiles2 libjpeg libticalcs2 libticables2; do
    grep -q "$dep" <<<"$depends" || fail "Depends lacks $dep"
done

dpkg -x "$deb" "$work/root"
for f in usr/bin/vellomar usr/libexec/vellomar/asm.bat usr/libexec/vellomar/vellomar-pack usr/libexec/vellomar/vellomar-link; do
    [ -x "$work/root/$f" ] || fail "$f is not in the package or cannot run"
done
for f in "usr/share/applications/$app.desktop" "usr/share/metainfo/$app.metainfo.xml" \
         "usr/share/mime/packages/$app.xml" "usr/share/icons/hicolor/32x32/apps/$app.png" \
         usr/share/doc/vellomar/README.md usr/share/vellomar/examples/VLTRACK1.vlt; do
    [ -f "$work/root/$f" ] || fail "$f is not in the package"
done

# A fresh folder and a PATH with the system's tools only: the editor must
# find asm.bat in its own libexec folder.
mkdir "$work/tracks"
cd "$work/tracks"
PATH=/usr/bin:/bin "$work/root/usr/bin/vellomar" >"$work/editor.log" 2>&1 &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vellomar Track Editor$' | head -n 1) || true
[ -n "$window" ] || { cat "$work/editor.log"; fail "no window"; }
echo "window $window shown"

# "Export -> .8xp" lies at 584,400 (97 x 25) in the form.
# The form lies under the menu bar, as tall as the status bar below it.
window_height=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: [0-9]*x//p')
xdotool mousemove --window "$window" 632 $((412 + (window_height - 664) / 2))
sleep 0.2
xdotool click 1
for _ in $(seq 300); do
    [ -s VLTRACK0.8xp ] && break
    sleep 0.1
done
[ -f VLTRACK0.asm ] || fail "no listing VLTRACK0.asm"
[ -s VLTRACK0.8xp ] || { cat "$work/editor.log"; fail "no program file VLTRACK0.8xp"; }
[ "$(head -c 8 VLTRACK0.8xp)" = '**TI83F*' ] || fail "VLTRACK0.8xp is no calculator program file"
kill -0 "$pid" || fail "the editor ended"
echo "exported VLTRACK0.8xp ($(stat -c %s VLTRACK0.8xp) bytes)"

# The installed editor's command line, without a window or a display: the
# program file back into a track in another folder, and that exported again
# with the installed asm.bat, to the same listing and program file.
mkdir "$work/cli"
env -u DISPLAY PATH=/usr/bin:/bin "$work/root/usr/bin/vellomar" --import VLTRACK0.8xp "$work/cli" ||
    fail "--import"
[ -f "$work/cli/VLTRACK0.vlt" ] || fail "no VLTRACK0.vlt from --import"
(cd "$work/cli" && env -u DISPLAY PATH=/usr/bin:/bin "$work/root/usr/bin/vellomar" --export VLTRACK0) ||
    fail "--export"
cmp VLTRACK0.asm "$work/cli/VLTRACK0.asm" || fail "--export wrote another listing"
cmp VLTRACK0.8xp "$work/cli/VLTRACK0.8xp" || fail "--export wrote another program file"
echo "imported and exported again from the command line"
