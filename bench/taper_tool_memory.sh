#!/usr/bin/env bash
# Peak memory and time of zr7-taper on big tables: save-all on a working
# folder whose generator file has ROWS TGs (the sample levels repeated) with
# the sample wiring, and on one whose wiring has ROWS wires as well (the
# sample wiring repeated, each wire fed by a TG of the big generator file).
#
#   bench/taper_tool_memory.sh BUILD_DIR [ROWS...]     (default 100000 1000000)
#
# Prints per case the table files' size, the peak resident memory (the
# median of RUNS runs, default 3) and its ratio to the files' size, and the
# CPU seconds, user and system together.
set -euo pipefail

build=$(cd "${1:?usage: taper_tool_memory.sh BUILD_DIR [ROWS...]}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
runs=${RUNS:-3}
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../examples"
taper="$build/zr7-taper"
[ -x "$taper" ] || { echo "not built: $taper" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample generator lines repeated, TG numbers counting on.
generators() {
    awk -v rows="$1" 'NR == 1 { print; next } { sub(/\r$/, ""); sub(/^[^,]*,/, ""); line[n++] = $0 }
        END { for (tg = 1; tg <= rows; tg++) printf "%d,%s\r\n", tg, line[(tg - 1) % n] }' \
        "$examples/GeneratorLevels.csv"
}

# The sample wiring repeated; the wires of repeat k are fed by TGs shifted
# by 91 k, so that every TG of the big generator file is used.
wiring() {
    awk -v wires="$1" -v tgs="$2" 'NR == 1 { print; next } { sub(/\r$/, ""); line[n++] = $0 }
        END { for (w = 0; w < wires; w++) { split(line[w % n], f, ",");
                  tg = f[1] > 0 ? (f[1] + 91 * int(w / n)) % tgs + 1 : 0;
                  printf "%d,%s\r\n", tg, f[2] } }' "$examples/WiringData.csv"
}

measure() {
    local name=$1 folder=$2 bytes peaks=() seconds=()
    bytes=$(cat "$folder"/*.csv "$folder"/*.ini | wc -c)
    for _ in $(seq "$runs"); do
        /usr/bin/time -f "%M %U %S" -o "$work/usage" "$taper" save-all --decimal-point . --dir "$folder"
        read -r peak user system <"$work/usage"
        peaks+=("$peak")
        seconds+=("$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')")
    done
    local peak cpu
    peak=$(printf '%s\n' "${peaks[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    cpu=$(printf '%s\n' "${seconds[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    awk -v name="$name" -v bytes="$bytes" -v peak="$peak" -v cpu="$cpu" 'BEGIN {
        printf "%-34s %8.1f MB  peak %7.1f MB  %4.1f x  %5.2f s CPU\n", name, bytes / 1e6, peak / 1e3,
            peak * 1e3 / bytes, cpu }'
}

for rows in "${sizes[@]}"; do
    folder="$work/$rows"
    mkdir -p "$folder/generators" "$folder/both"
    generators "$rows" >"$folder/generators/GeneratorLevels.csv"
    cp "$examples/WiringData.csv" "$examples/ZR75_tapering.ini" "$folder/generators/"
    cp "$folder/generators/GeneratorLevels.csv" "$examples/ZR75_tapering.ini" "$folder/both/"
    wiring "$rows" "$rows" >"$folder/both/WiringData.csv"
    measure "$rows TGs, sample wiring" "$folder/generators"
    measure "$rows TGs, $rows wires" "$folder/both"
done
