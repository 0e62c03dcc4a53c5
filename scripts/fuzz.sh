#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for SECONDS seconds
# (default 60), starting from the seeds in tests/fuzz/corpus, on inputs of at
# most 1 KB (short inputs run fast; the broken-folder test covers huge ones). What a run finds
# new stays in build/fuzz/corpus for the next run; an input that crashes a
# target is kept in build/fuzz/crashes. Fails when any target crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build/fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p "$build/crashes"
failed=()
for seeds in tests/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    mkdir -p "$build/corpus/$target"
    echo "== $target: ${seconds} s"
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=1024 -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$build/crashes/$target-" "$build/corpus/$target" "$seeds" \
            2> "$build/$target.log"; then
        failed+=("$target")
        tail -n 60 "$build/$target.log"
    fi
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec)' "$build/$target.log" || true
done

targets=(tests/fuzz/corpus/*/)
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that crashed: ${failed[*]} (inputs in $build/crashes)"
fi
echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
