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
# Prints each run and the medians: wall milliseconds from exec to exit, CPU
# milliseconds (user + system) and peak memory (MB, resident). The platform
# is $QT_QPA_PLATFORM, offscreen when unset.
set -euo pipefail

build=${1:?usage: startup.sh BUILD_DIR [WIRES] [RUNS]}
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

# The CPU time of the finished children so far, in microseconds.
children_cpu() {
    local user system
    { read -r _; read -r user system; } < <(times)
    awk -v u="$user" -v s="$system" 'function us(t,  m) { m = t; sub(/m.*/, "", m); sub(/^[0-9]+m/, "", t);
        sub(/s$/, "", t); return (m * 60 + t) * 1e6 } BEGIN { printf "%d\n", us(u) + us(s) }'
}

# One run: wall µs, CPU µs and peak KB, on one line.
run_once() {
    local program=$1 before after start end
    before=$(children_cpu)
    start=${EPOCHREALTIME/./}
    (cd "$folder" && ZR7_EXIT_AFTER_FIRST_FRAME=1 /usr/bin/time -f "%M" -o "$folder/peak" "$program" >/dev/null 2>&1)
    end=${EPOCHREALTIME/./}
    after=$(children_cpu)
    echo "$((end - start)) $((after - before)) $(cat "$folder/peak")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

: >"$folder/designer.runs"
: >"$folder/empty.runs"
run_once "$designer" >/dev/null  # warm the caches
run_once "$empty" >/dev/null
for ((i = 1; i <= runs; i++)); do
    run_once "$designer" >>"$folder/designer.runs"
    run_once "$empty" >>"$folder/empty.runs"
done

report() {
    local name=$1 file=$2
    local wall cpu peak
    wall=$(awk '{ print $1 / 1000 }' "$file" | median)
    cpu=$(awk '{ print $2 / 1000 }' "$file" | median)
    peak=$(awk '{ print $3 / 1024 }' "$file" | median)
    printf '%-14s wall %8.1f ms   cpu %8.1f ms   peak %6.1f MB\n' "$name" "$wall" "$cpu" "$peak"
    echo "$wall $cpu" >"$folder/$name.median"
}
echo "$wires wires, $runs runs each, medians:"
report designer "$folder/designer.runs"
report empty-window "$folder/empty.runs"
read -r dw dc <"$folder/designer.median"
read -r ew ec <"$folder/empty-window.median"
awk -v dw="$dw" -v dc="$dc" -v ew="$ew" -v ec="$ec" \
    'BEGIN { printf "designer / empty window: wall %.2f, cpu %.2f\n", dw / ew, dc / ec }'
