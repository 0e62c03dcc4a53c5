#!/usr/bin/env bash
# Proves that two builds of the designer show the same window, pixel for
# pixel: each build's window_shots grabs the window after its start-up in a
# working folder with the sample files, with each page shown, each
# selector's list open and the listening panel switched, on the offscreen
# platform, from settings of its own; then the pictures are compared. Both
# builds write their PNG files with the same Qt, so the same pixels give
# the same bytes.
#
#   bench/compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL [window]]
#
# PANEL is shown (the default, as at a first start) or hidden. With
# "window" only the window's own 801 x 700 area and the lists of its own
# selectors are compared, for a change that may change the panel's pixels.
# Prints the pictures that differ and exits with 1 if any does; the pictures
# are kept in the folder it names.
set -euo pipefail

before=$(cd "${1:?usage: compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL]}" && pwd)
after=$(cd "${2:?usage: compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL]}" && pwd)
panel=${3:-shown}
only=${4:-}
case "$only" in
"" | window) ;;
*) echo "usage: compare_shots.sh BUILD_DIR_BEFORE BUILD_DIR_AFTER [PANEL [window]]" >&2; exit 2 ;;
esac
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

# The pictures compared: all, or with "window" those of the window's own
# area: a picture with the panel is replaced by its window area, the lists of
# the panel's selectors are left out.
compared() {
    local name
    for picture in "$1"/*.png; do
        name=$(basename "$picture")
        if [ "$only" = window ]; then
            case "$name" in
            panel-list-*) continue ;;
            esac
            [ -e "$1/${name%.png}-window.png" ] && continue
        fi
        echo "$name"
    done
}
differ=0
count=0
for name in $(compared "$shots/before/pictures"); do
    count=$((count + 1))
    if ! cmp -s "$shots/before/pictures/$name" "$shots/after/pictures/$name"; then
        echo "differs: $name"
        differ=1
    fi
done
after_count=$(compared "$shots/after/pictures" | wc -l)
if [ "$after_count" -ne "$count" ]; then
    echo "the builds took $count and $after_count pictures"
    differ=1
fi
[ "$differ" = 0 ] && echo "$count pictures, the same pixels ($shots)" || echo "pictures in $shots"
exit "$differ"
