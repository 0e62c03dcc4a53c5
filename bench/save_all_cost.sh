#!/usr/bin/env bash
# What zr7-taper save-all costs against the least a program must do for the
# same files: bench/minimal_save_all.c, which reads the two tables and writes
# the four taper files whole. Both run in a working folder with the sample
# files, in turn, RUNS times each in the same run of this script.
#
#   bench/save_all_cost.sh BUILD_DIR [RUNS]
#
# Prints the median CPU time of each (user and system, the whole process
# from exec to exit), their ratio, and, where valgrind is installed, the
# instructions each executes (callgrind, one run; the dynamic loader's
# included), with the part of zr7-taper's spent in the dynamic loader.
set -euo pipefail

build=$(cd "${1:?usage: save_all_cost.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-200}
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../examples"
taper="$build/zr7-taper"
minimal="$build/bench/minimal_save_all"
measure="$build/bench/run_measured"
for program in "$taper" "$minimal" "$measure"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder"
cp "$examples/GeneratorLevels.csv" "$examples/WiringData.csv" "$examples/ZR75_tapering.ini" "$work/folder/"

# One run in the folder: CPU µs, peak KB and wall µs on one line.
run_once() {
    (cd "$work/folder" && "$measure" "$@" >"$work/measured" 2>"$work/errors") ||
        { echo "failed: $*" >&2; cat "$work/errors" >&2; exit 1; }
    cat "$work/measured"
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

for _ in 1 2 3; do # warm the caches
    run_once "$taper" save-all >/dev/null
    run_once "$minimal" >/dev/null
done
: >"$work/taper.runs"
: >"$work/minimal.runs"
for ((i = 1; i <= runs; i++)); do
    run_once "$taper" save-all >>"$work/taper.runs"
    run_once "$minimal" >>"$work/minimal.runs"
done
taper_cpu=$(awk '{ print $1 / 1000 }' "$work/taper.runs" | median)
minimal_cpu=$(awk '{ print $1 / 1000 }' "$work/minimal.runs" | median)
printf '%d runs each, medians of the CPU time:\n' "$runs"
printf '  zr7-taper save-all   %6.3f ms\n' "$taper_cpu"
printf '  minimal_save_all     %6.3f ms\n' "$minimal_cpu"
awk -v t="$taper_cpu" -v m="$minimal_cpu" 'BEGIN { printf "  zr7-taper / minimal  %6.2f\n", t / m }'

if command -v valgrind >/dev/null; then
    instructions() {
        (cd "$work/folder" && valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$@" \
            >/dev/null 2>"$work/valgrind.log") || { cat "$work/valgrind.log" >&2; exit 1; }
        sed -n 's/.*Collected : //p' "$work/valgrind.log"
    }
    taper_ir=$(instructions "$taper" save-all)
    callgrind_annotate --inclusive=yes "$work/callgrind.out" >"$work/annotated" 2>/dev/null || true
    loader_ir=$(awk '/rtld.c:_dl_start /{ gsub(/,/, "", $1); print $1; exit }' "$work/annotated")
    minimal_ir=$(instructions "$minimal")
    echo "instructions (callgrind):"
    awk -v t="$taper_ir" -v l="${loader_ir:-0}" -v m="$minimal_ir" 'BEGIN {
        printf "  zr7-taper save-all   %5.2f M, of which the dynamic loader %.2f M\n", t / 1e6, l / 1e6
        printf "  minimal_save_all     %5.2f M\n", m / 1e6
        printf "  zr7-taper / minimal  %6.2f\n", t / m }'
fi
