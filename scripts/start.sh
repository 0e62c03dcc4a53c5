#!/usr/bin/env bash
# Installs what building and running need, builds the designer in release
# mode, prepares a working folder from the bundled samples (once) and starts
# the designer there.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-$HOME/zr7-tapering}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the ZR7 Tapering Designer is a desktop program. Start it from a graphical session (DISPLAY or WAYLAND_DISPLAY is not set)." >&2
    exit 1
fi

bash "$repo/scripts/install-deps.sh" run
cmake -S "$repo" -B "$repo/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR7_BUILD_TESTS=OFF -DZR7_BUILD_BENCH=OFF
cmake --build "$repo/build/release" --target zr7-tapering-designer

# The designer rewrites its settings file on exit, so it never runs inside
# examples/ itself.
case "$(cd "$(dirname "$work")" 2>/dev/null && pwd)/$(basename "$work")" in
    "$repo/examples"|"$repo/examples/"*)
        echo "Choose a working folder outside $repo/examples" >&2
        exit 1 ;;
esac
if [ ! -d "$work" ]; then
    mkdir -p "$work"
    cp "$repo/examples/GeneratorLevels.csv" "$repo/examples/WiringData.csv" "$repo/examples/ZR75_tapering.ini" "$work/"
    echo "Working folder $work prepared from the samples."
fi

cd "$work"
exec "$repo/build/release/zr7-tapering-designer"
