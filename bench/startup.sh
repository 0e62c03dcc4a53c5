#!/usr/bin/env bash
# Start-up to the first painted window, whole process: the designer, started
# in a working folder with the sample files (the wiring repeated to WIRES
# wires), against an empty Qt window of the same size, the two in turn, RUNS
# times each. Both end right after their first frame that shows what they
# show at start (the designer: its tables and graph), through the
# ZR7_EXIT_AFTER_FIRST_FRAME hook, so nothing is saved.
#
#   bench/startup.sh BUILD_DIR [WIRES] [RUNS]
#
# Prints the medians of the wall milliseconds from exec to exit and of the
# peak memory (MB, resident). The platform is $QT_QPA_PLATFORM, offscreen
# when unset; under xcb the X server's own work counts in the wall time.
set -euo pipefail

build=$(cd "${1:?usage: startup.sh BUILD_DIR [WIRES] [RUNS]}" && pwd)
wires=${2:-640}
runs=${3:-15}
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../examples"
designer="$build/zr7-tapering-designer"
empty="$build/bench/empty_window"
for program in "$designer" "$empty"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp "$examples/GeneratorLevels.csv" "$examples/ZR75_tapering.ini" "$folder/"
awk -v wires="$wires" 'NR == 1 { print; next } { line[n++] = $0 }
    END { for (i = 0; i < wires; i++) print line[i % n] }' "$examples/WiringData.csv" >"$folder/WiringData.csv"

# One run: wall µs and peak KB, on one line.
run_once() {
    local program=$1 start end
    start=${EPOCHREALTIME/./}
    if ! (cd "$folder" && ZR7_EXIT_AFTER_FIRST_FRAME=1 /usr/bin/time -f "%M" -o "$folder/usage" "$program" \
        >/dev/null 2>"$folder/errors"); then
        echo "failed: $program" >&2
        cat "$folder/errors" >&2
        exit 1
    fi
    end=${EPOCHREALTIME/./}
    echo "$((end - start)) $(cat "$folder/usage")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

: >"$folder/designer.runs"
: >"$folder/empty.runs"
run_once "$designer" >/dev/null # warm the caches
run_once "$empty" >/dev/null
for ((i = 1; i <= runs; i++)); do
    run_once "$designer" >>"$folder/designer.runs"
    run_once "$empty" >>"$folder/empty.runs"
done

report() {
    local name=$1 file=$2
    local wall peak
    wall=$(awk '{ print $1 / 1000 }' "$file" | median)
    peak=$(awk '{ print $2 / 1024 }' "$file" | median)
    printf '%-14s wall %8.1f ms   peak %6.1f MB\n' "$name" "$wall" "$peak"
    echo "$wall" >"$folder/$name.median"
}
echo "$wires wires, $runs runs each:"
report designer "$folder/designer.runs"
report empty-window "$folder/empty.runs"
read -r dw <"$folder/designer.median"
read -r ew <"$folder/empty-window.median"
awk -v dw="$dw" -v ew="$ew" 'BEGIN { printf "designer / empty window: %.2f\n", dw / ew }'
