#!/usr/bin/env bash
# Installs what is missing, builds the editor, and starts it with tracks/ of
# the checkout as its current folder, so tracks and listings land there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only what it starts: the editor, and the packer with asm.bat for the export
# (scripts/test.sh builds everything).
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)" --target vellomar vellomar-pack
mkdir -p tracks
# The sample tracks, where the user has no track of that name yet.
for f in examples/*.vlt; do [ -e "tracks/${f##*/}" ] || cp "$f" tracks/; done
cd tracks
export PATH="$PWD/../build/packer:$PATH"  # asm.bat and vellomar-pack for the export
exec ../build/bin/vellomar
