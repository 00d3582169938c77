#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor with tracks/ of the
# checkout as its current folder, so tracks and listings land there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
mkdir -p tracks
# The sample tracks, where the user has no track of that name yet.
for f in examples/*.vlt; do [ -e "tracks/${f##*/}" ] || cp "$f" tracks/; done
cd tracks
export PATH="$PWD/../build/packer:$PATH"  # asm.bat and vellomar-pack for the export
exec ../build/vellomar
