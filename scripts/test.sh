#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the plain
# build (build/), then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

scripts/build.sh build-asan -DVELLOMAR_ASAN=ON
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd build-asan
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
