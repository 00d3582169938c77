#!/usr/bin/env bash
# Builds the project into build/ (or the folder in VL_BUILD) and runs every
# benchmark program of build/bench/ to its end, one after another, with the
# arguments given passed to each (Google Benchmark's own, for example
# --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true).
# Fails when a program fails.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VL_BUILD:-build}
scripts/build.sh "$dir"
failed=()
for program in "$dir"/bench/bench_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    echo "== $(basename "$program")"
    if ! "$program" "$@"; then
        failed+=("$(basename "$program")")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
