#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the plain
# build (build/); then the fuzz targets (clang, into build-fuzz/), each for a
# few seconds over its seed corpus, failing on any finding; then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), where any report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
(cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300)

scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DVELLOMAR_FUZZ=ON
fuzz/run.sh build-fuzz -max_total_time=5

scripts/build.sh build-asan -DVELLOMAR_ASAN=ON
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The one known leak of a system library (tests/lsan.supp says which and why).
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
cd build-asan
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
