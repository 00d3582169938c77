#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build over a copy of its seed corpus
# (fuzz/corpus/<name>/, the target's name without "fuzz_", with the earlier
# findings of its kind from fuzz/findings/), all at once, and
# fails when any of them finds something. Options after the build folder go
# to every target (default: -max_total_time=5). Findings land in
# <build>/fuzz-findings/, with each target's log.
#
#   fuzz/run.sh build-fuzz                          # the test command's short run
#   fuzz/run.sh build-fuzz -runs=1000000 -jobs=4 -workers=4
#   FUZZ_TARGETS="fuzz_bmp fuzz_jpeg" fuzz/run.sh build-fuzz -max_total_time=3600
set -euo pipefail
shopt -s nullglob
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [libFuzzer options...]}" && pwd)
shift
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(-max_total_time=5)

findings=$build/fuzz-findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The targets keep their temporary files in the run's own folder, removed at
# its end, and no file of theirs or of the programs they start (the
# assembler) grows past 256 MiB: a run cannot fill a disk.
mkdir -p "$work/tmp"
export TMPDIR=$work/tmp
ulimit -f $((256 * 1024))

targets=${FUZZ_TARGETS:-$(cd "$build/fuzz" && ls fuzz_* | grep -v '\.' || true)}
[ -n "$targets" ] || { echo "fuzz/run.sh: no fuzz targets in $build/fuzz" >&2; exit 1; }

declare -A pids
for target in $targets; do
    name=${target#fuzz_}
    mkdir -p "$work/$name" "$work/$name.logs"
    [ -d "$here/corpus/$name" ] && cp "$here/corpus/$name"/* "$work/$name/"
    # The smallest inputs of earlier findings (fuzz/findings/<kind>_*) are
    # run again first, as a regression check.
    for finding in "$here/findings/${name%%_*}"_*; do cp "$finding" "$work/$name/"; done
    # Each in its own folder, where -jobs puts its logs.
    (cd "$work/$name.logs" && exec "$build/fuzz/$target" -rss_limit_mb=4096 -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" "${options[@]}" "$work/$name" >"$findings/$name.log" 2>&1) &
    pids[$target]=$!
    echo "$target started (${options[*]})"
done

failed=0
for target in $targets; do
    name=${target#fuzz_}
    if wait "${pids[$target]}"; then status=ok; else status=FAILED; failed=1; fi
    # -jobs writes one log per job; the counts are in the last lines of each.
    # With -jobs the counts are in the jobs' logs (the main log repeats them).
    logs=("$work/$name.logs"/fuzz-*.log)
    [ ${#logs[@]} -gt 0 ] || logs=("$findings/$name.log")
    runs=$(cat "${logs[@]}" |
        awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }')
    printf '%-22s %-7s executions: %s\n' "$target" "$status" "${runs:-?}"
    if [ "$status" = FAILED ]; then
        cat "$findings/$name.log" "${logs[@]}" | grep -E "PROPERTY FAILED|ERROR: |SUMMARY|Test unit written" | head -5 |
            sed 's/^/    /' || true
        for log in "$work/$name.logs"/fuzz-*.log; do cp "$log" "$findings/$name-${log##*/}"; done
    fi
done
exit $failed
