#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the plain
# build (build/); then the fuzz targets (clang, into build-fuzz/), each for a
# few seconds over its seed corpus, failing on any finding; then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), where any report fails the run. Where CI is set (CI=true),
# every compiler warning is an error. The builds show their progress every
# few seconds and every compiler message; no phase stays silent for more than
# a few seconds; a summary of the phases ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."

werror=OFF
case ${CI:-} in '' | false | 0) ;; *) werror=ON ;; esac

phases=() results=() details=()
logs=$(mktemp -d)
summary() {
    local status=$?
    local i
    echo
    echo "== scripts/test.sh: summary (warnings as errors: $werror) =="
    for i in "${!phases[@]}"; do
        printf '  %-12s %-7s %s\n' "${phases[$i]}" "${results[$i]}" "${details[$i]}"
    done
    [ "$status" -eq 0 ] && echo "  all passed" || echo "  FAILED (status $status)"
    rm -rf "$logs"
}
trap summary EXIT

# Passes lines on; after 5 seconds without one, says that the phase goes on.
# Ninja's "[n/m] ..." lines are kept back and shown as a progress line at
# most every 5 seconds.
watch_lines() {
    local what=$1 begun=$SECONDS last=$SECONDS line progress=0 got
    while :; do
        if IFS= read -r -t 5 line; then
            if [[ $line =~ ^\[([0-9]+/[0-9]+)\]\  ]]; then
                progress=${BASH_REMATCH[1]}
                if ((SECONDS - last >= 5)); then
                    printf '%s: step %s (%d s)\n' "$what" "$progress" $((SECONDS - begun))
                    last=$SECONDS
                fi
            else
                printf '%s\n' "$line"
                last=$SECONDS
            fi
        else
            got=$?
            ((got > 128)) || { [ -z "$line" ] || printf '%s\n' "$line"; break; }
            [ -z "$line" ] || printf '%s\n' "$line"
            if [ "$progress" = 0 ]; then
                printf '%s: going on (%d s)\n' "$what" $((SECONDS - begun))
            else
                printf '%s: going on (step %s, %d s)\n' "$what" "$progress" $((SECONDS - begun))
            fi
            last=$SECONDS
        fi
    done
}

# run PHASE COMMAND...: runs one phase, its output watched and kept in a log
# for the summary.
run() {
    local what=$1 begun=$SECONDS status
    shift
    echo "== $what: $*"
    set +e
    "$@" 2>&1 | tee "$logs/$what.log" | watch_lines "$what"
    status=${PIPESTATUS[0]}
    set -e
    phases+=("$what")
    if [ "$status" -eq 0 ]; then results+=(ok); else results+=(FAILED); fi
    details+=("$(describe "$what" "$logs/$what.log") ($((SECONDS - begun)) s)")
    return "$status"
}

# What the summary says of a phase, from its log.
describe() {
    local what=$1 log=$2 warnings tests
    case $what in
    *build)
        warnings=$(grep -c 'warning:' "$log" || true)
        echo "$warnings compiler warnings"
        ;;
    *tests)
        tests=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
        echo "${tests:-no ctest summary}"
        ;;
    fuzz)
        echo "$(grep -cE '^fuzz_[a-z0-9_]+ +ok ' "$log" || true) targets ok, $(grep -cE '^fuzz_[a-z0-9_]+ +FAILED' "$log" || true) with findings"
        ;;
    *) echo ;;
    esac
}

run install scripts/install-deps.sh
run build scripts/build.sh build -DVELLOMAR_WERROR=$werror
run tests bash -c 'cd build && ctest --output-on-failure --parallel "$(nproc)" --timeout 300'

run fuzz-build scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DVELLOMAR_FUZZ=ON -DVELLOMAR_WERROR=$werror
run fuzz fuzz/run.sh build-fuzz -max_total_time=5

run asan-build scripts/build.sh build-asan -DVELLOMAR_ASAN=ON -DVELLOMAR_WERROR=$werror
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The one known leak of a system library (tests/lsan.supp says which and why).
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
run asan-tests bash -c 'cd build-asan && ctest --output-on-failure --parallel "$(nproc)" --timeout 600'
