#!/bin/sh
# asm.bat SLOT - turns the listing SLOT.asm of the current folder into SLOT.8xp,
# the calculator's protected program named SLOT. The editor's export starts it
# after writing the listing; it can be run by hand as well.
#
# The work is vellomar-pack's (beside this script, else on PATH): it checks
# the listing, runs the Z80 assembler and objcopy of Debian's binutils-z80
# (on PATH) under limits of processor time, memory and file size, and packs
# the program. Problems go to stderr and end the script with a non-zero
# status: 1 for a refused listing or a failed step, 2 for a wrong command
# line, 74 for a full disk, 75 for a program file in place whose folder could
# not be synced. SLOT.8xp is written beside the old one and renamed into
# place only when whole, so a failure leaves the last good program file as
# it was (the editor's export tells it from a new one by its time).
set -eu

fail() {
    echo "asm.bat: $*" >&2
    exit 1
}

[ $# -eq 1 ] || { echo "usage: asm.bat SLOT" >&2; exit 2; }
slot=$1
upper=ABCDEFGHIJKLMNOPQRSTUVWXYZ
case $slot in
    '' | *[!0123456789$upper]* | [!$upper]*) fail "\"$slot\" is not a calculator program name" ;;
esac
[ ${#slot} -le 8 ] || fail "\"$slot\" is longer than a calculator program name (8 characters)"
[ -r "$slot.asm" ] || fail "cannot read $slot.asm"

case $0 in
    */*) here=${0%/*} ;;
    *) here=. ;;
esac
if [ -x "$here/vellomar-pack" ]; then
    exec "$here/vellomar-pack" build "$slot"
fi
pack=$(command -v vellomar-pack) || fail "vellomar-pack not found beside asm.bat ($here) nor on PATH"
exec "$pack" build "$slot"
