#!/bin/bash
# asm.bat SLOT - turns the listing SLOT.asm of the current folder into SLOT.8xp,
# the calculator's protected program named SLOT. The editor's export starts it
# after writing the listing; it can be run by hand as well.
#
# Tools: vellomar-pack (beside this script, else on PATH) and the Z80
# assembler of Debian's binutils-z80 (on PATH). Problems go to stderr and end
# the script with a non-zero status. SLOT.8xp is written beside the old one
# and renamed into place only when whole, so a failure leaves the last good
# program file as it was (the editor's export tells it from a new one by its
# time).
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
listing=$slot.asm
program=$slot.8xp

# Nothing the tools write may grow past 2 MiB (2048 blocks of 1024 bytes,
# bash's unit): far more than any program file and its steps need, far less
# than a disk. A limit already lower stays.
ulimit -f 2048 2>/dev/null || :

work=
finish() {
    status=$?
    # A work folder that cannot be removed is worth a warning, not the loss
    # of a program file written whole.
    if [ -n "$work" ] && ! rm -rf "$work"; then
        echo "asm.bat: warning: cannot remove the work folder $work" >&2
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 1' HUP INT TERM

here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
if [ -x "$here/vellomar-pack" ]; then
    pack=$here/vellomar-pack
elif pack=$(command -v vellomar-pack); then
    :
else
    fail "vellomar-pack not found beside asm.bat ($here) nor on PATH"
fi
for tool in z80-unknown-coff-as z80-unknown-coff-objcopy; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool not found on PATH (it comes with Debian's package binutils-z80)"
done
[ -r "$listing" ] || fail "cannot read $listing"
work=$(mktemp -d)

# The listing is read once, so an export running meanwhile cannot slip in
# an unchecked one. Inside a string the assembler reads a backslash before
# the closing quote as an escape; every backslash of a listing is meant as
# itself, so each one is written as its byte value between string pieces
# ("a\" becomes "a",92,"").
sed 's/\\/",92,"/g' "$listing" >"$work/listing.s"

# The assembler wraps bytes out of range with a mere warning: refuse them first.
"$pack" check "$work/listing.s" "$listing"
z80-unknown-coff-as --fatal-warnings -o "$work/listing.o" "$work/listing.s" ||
    fail "the assembler refused $listing"
z80-unknown-coff-objcopy -O binary "$work/listing.o" "$work/listing.bin"
"$pack" pack "$slot" "$work/listing.bin" "$program"
