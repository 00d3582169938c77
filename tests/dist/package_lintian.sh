#!/usr/bin/env bash
# package_lintian.sh CPACK BUILD: builds the Debian package of the build
# folder and has Debian's lintian look at it, pedantic and with its notes:
# no tag at all may be left (an override in dist/lintian-overrides says why
# for each tag that is no fault of the package). Then AppStream's validator
# looks at the unpacked tree: the metainfo, the desktop entry and its icons.
set -euo pipefail
cpack=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

source "$(dirname "$0")/build_package.sh"
build_package "$cpack" "$build" "$work"

# lintian prints one line a tag; "running with root privileges" goes to
# standard error and is no tag.
lintian --pedantic --display-info --no-tag-display-limit "$deb" >"$work/lintian.log" 2>"$work/lintian.err" ||
    { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian failed"; }
if grep -q . "$work/lintian.log"; then
    cat "$work/lintian.log"
    fail "lintian has tags for the package"
fi
echo "lintian: no tag"

dpkg -x "$deb" "$work/root"
appstreamcli validate-tree --pedantic --no-net "$work/root" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "appstreamcli validate-tree"; }
grep -q '^✔ Validation was successful\.$' "$work/appstream.log" && [ "$(grep -c . "$work/appstream.log")" -eq 1 ] ||
    { cat "$work/appstream.log"; fail "appstreamcli has remarks"; }
echo "appstreamcli: no remark"
