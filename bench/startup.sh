#!/usr/bin/env bash
# Start-up to the first painted window, whole process: the designer, started
# in a working folder with the sample files, with the wiring repeated to
# WIRES wires and with the sample's own 640, and two yardsticks of the
# designer's window size, a window with one label and the plain Qt window
# (a tab widget with two 92 x 8 table widgets, six scroll bars, 50 labels
# and 10 line edits), in turn, RUNS times each. All end right after their
# first frame that shows what they show at start (the designer: its tables
# and graph), through the ZR7_EXIT_AFTER_FIRST_FRAME hook, so nothing is
# saved.
#
#   bench/startup.sh BUILD_DIR [WIRES] [RUNS]
#
# The designer starts with its listening panel shown, as at a first start,
# and once more with it hidden, from settings of its own.
#
# Prints the medians of the CPU time of the whole process (user and system,
# from exec to exit), of the wall time and of the peak memory, then the
# designer's CPU time (with the panel shown) against the plain window's and
# the one-label window's, the panel's share and the CPU time the WIRES wires
# add to the sample's. The platform is $QT_QPA_PLATFORM,
# offscreen when unset; bench/x11.sh runs this under Xvfb on xcb, where the
# X server's own work is not counted.
set -euo pipefail

build=$(cd "${1:?usage: startup.sh BUILD_DIR [WIRES] [RUNS]}" && pwd)
wires=${2:-100000}
runs=${3:-15}
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../examples"
designer="$build/zr7-tapering-designer"
label="$build/bench/empty_window"
plain="$build/bench/plain_window"
measure="$build/bench/run_measured"
for program in "$designer" "$label" "$plain" "$measure"; do
    [ -x "$program" ] || { echo "not built: $program" >&2; exit 1; }
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of the runs' own: the panel shown (none kept yet), or hidden.
export XDG_CONFIG_HOME="$work/config-shown"
mkdir -p "$work/config-hidden/zr7-tapering-designer" "$XDG_CONFIG_HOME"
printf '[General]\npanel=hidden\n' >"$work/config-hidden/zr7-tapering-designer/listen.ini"
for folder in samples big; do
    mkdir "$work/$folder"
    cp "$examples/GeneratorLevels.csv" "$examples/ZR75_tapering.ini" "$work/$folder/"
done
cp "$examples/WiringData.csv" "$work/samples/"
awk -v wires="$wires" 'NR == 1 { print; next } { line[n++] = $0 }
    END { for (i = 0; i < wires; i++) print line[i % n] }' "$examples/WiringData.csv" >"$work/big/WiringData.csv"

# One run in a folder: CPU µs, peak KB and wall µs on one line.
run_once() {
    local program=$1 folder=$2 config=${3:-$XDG_CONFIG_HOME}
    if ! (cd "$work/$folder" && XDG_CONFIG_HOME=$config ZR7_EXIT_AFTER_FIRST_FRAME=1 "$measure" "$program" \
        >"$work/measured" 2>"$work/errors"); then
        echo "failed: $program" >&2
        cat "$work/errors" >&2
        exit 1
    fi
    cat "$work/measured"
}

median() { sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; print m }'; }

run_once "$designer" samples >/dev/null # warm the caches
run_once "$label" samples >/dev/null
run_once "$plain" samples >/dev/null
: >"$work/designer.runs"
: >"$work/big.runs"
: >"$work/label.runs"
: >"$work/plain.runs"
: >"$work/hidden.runs"
for ((i = 1; i <= runs; i++)); do
    run_once "$designer" samples >>"$work/designer.runs"
    run_once "$designer" samples "$work/config-hidden" >>"$work/hidden.runs"
    run_once "$designer" big >>"$work/big.runs"
    run_once "$label" samples >>"$work/label.runs"
    run_once "$plain" samples >>"$work/plain.runs"
done

report() {
    local name=$1 file=$2 cpu wall peak
    cpu=$(awk '{ print $1 / 1000 }' "$file" | median)
    peak=$(awk '{ print $2 / 1024 }' "$file" | median)
    wall=$(awk '{ print $3 / 1000 }' "$file" | median)
    printf '%-26s CPU %7.1f ms   wall %7.1f ms   peak %6.1f MB\n' "$name" "$cpu" "$wall" "$peak"
    echo "$cpu" >"$work/$name.cpu"
}
echo "$QT_QPA_PLATFORM, $runs runs each, medians:"
report "designer, 640 wires" "$work/designer.runs"
report "designer, panel hidden" "$work/hidden.runs"
report "designer, $wires wires" "$work/big.runs"
report "window with one label" "$work/label.runs"
report "plain window" "$work/plain.runs"
read -r designer_cpu <"$work/designer, 640 wires.cpu"
read -r big_cpu <"$work/designer, $wires wires.cpu"
read -r label_cpu <"$work/window with one label.cpu"
read -r plain_cpu <"$work/plain window.cpu"
read -r hidden_cpu <"$work/designer, panel hidden.cpu"
awk -v d="$designer_cpu" -v l="$label_cpu" -v p="$plain_cpu" -v b="$big_cpu" -v w="$wires" -v h="$hidden_cpu" 'BEGIN {
    printf "designer / plain window (CPU): %.2f\n", d / p
    printf "designer / window with one label (CPU): %.2f\n", d / l
    printf "panel shown / hidden (CPU): %.3f\n", d / h
    printf "%d wires add %.1f ms of CPU to the 640 of the samples\n", w, b - d }'
