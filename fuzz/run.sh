#!/usr/bin/env bash
# Builds the fuzz targets with clang, writes the seed corpus and runs every
# target for SECONDS (default 60), all at once. Exits non-zero when a target
# finds a crash, a leak, a timeout or an out-of-memory input; the input is in
# build-fuzz/artifacts/ and the target's output in build-fuzz/logs/.
#   fuzz/run.sh [SECONDS]
# FUZZ_BUILD_DIR overrides the build directory.
set -euo pipefail

seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=${FUZZ_BUILD_DIR:-$here/../build-fuzz}

cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
"$build/make_seeds" "$build/seeds"
mkdir -p "$build/artifacts" "$build/logs"

pids=()
for target in bmp jpeg; do
    mkdir -p "$build/corpus/$target"
    # The corpus grows from run to run; the seeds are read fresh each time.
    "$build/fuzz_$target" "$build/corpus/$target" "$build/seeds/$target" \
        -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
        >"$build/logs/$target.log" 2>&1 &
    pids+=($!)
done

status=0
targets=(bmp jpeg)
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz_${targets[$i]}: no finding in ${seconds}s"
    else
        echo "fuzz_${targets[$i]}: FINDING, see $build/logs/${targets[$i]}.log and $build/artifacts/" >&2
        status=1
    fi
    grep -E '^(#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb)' \
        "$build/logs/${targets[$i]}.log" || true
done
exit $status
