#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then builds the fuzz
# targets (clang, into build-fuzz/) and runs each for a few seconds over its
# seed corpus, failing on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)
scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DVELLOMAR_FUZZ=ON
fuzz/run.sh build-fuzz -max_total_time=5
