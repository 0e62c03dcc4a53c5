#!/usr/bin/env bash
# Proves that two builds of the designer show the same window, pixel for
# pixel: each build's window_shots grabs the window after its start-up in a
# working folder with the sample files, with each page shown, each
# selector's list open and the listening panel switched, on the offscreen
# platform, from settings of its own; then the pictures are compared. Both
# builds write their PNG files with the same Qt, so the same pixels give
# the same bytes.
#
#   bench/compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL]
#
# PANEL is shown (the default, as at a first start) or hidden. Prints the
# pictures that differ and exits with 1 if any does; the pictures are kept
# in the folder it names.
set -euo pipefail

before=$(cd "${1:?usage: compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL]}" && pwd)
after=$(cd "${2:?usage: compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL]}" && pwd)
panel=${3:-shown}
here=$(cd "$(dirname "$0")" && pwd)
examples="$here/../examples"
for build in "$before" "$after"; do
    [ -x "$build/bench/window_shots" ] || { echo "not built: $build/bench/window_shots" >&2; exit 1; }
done

shots=$(mktemp -d)
for side in before after; do
    build=$before
    [ "$side" = after ] && build=$after
    mkdir -p "$shots/$side/folder" "$shots/$side/config/zr7-tapering-designer"
    cp "$examples/GeneratorLevels.csv" "$examples/WiringData.csv" "$examples/ZR75_tapering.ini" "$shots/$side/folder/"
    printf '[General]\npanel=%s\n' "$panel" >"$shots/$side/config/zr7-tapering-designer/listen.ini"
    (cd "$shots/$side/folder" && QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$shots/$side/config" \
        "$build/bench/window_shots" "$shots/$side/pictures")
done

differ=0
count=0
for picture in "$shots/before/pictures"/*.png; do
    name=$(basename "$picture")
    count=$((count + 1))
    if ! cmp -s "$picture" "$shots/after/pictures/$name"; then
        echo "differs: $name"
        differ=1
    fi
done
after_count=$(find "$shots/after/pictures" -name '*.png' | wc -l)
if [ "$after_count" -ne "$count" ]; then
    echo "the builds took $count and $after_count pictures"
    differ=1
fi
[ "$differ" = 0 ] && echo "$count pictures, the same pixels ($shots)" || echo "pictures in $shots"
exit "$differ"
