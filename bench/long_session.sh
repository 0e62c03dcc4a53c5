#!/usr/bin/env bash
# Memory over a long session: the window driven by random user actions while
# it plays through a PulseAudio server of its own (bench/long_session), under
# heaptrack where it is installed. Prints the driver's samples of the heap
# in use, the undo history's part and the resident memory every 30 seconds,
# its summary, and heaptrack's peak, the memory left at exit and the call
# sites that held most at the peak. Under heaptrack the driver's heap
# figures include heaptrack's own; its "peak heap memory consumption" does
# not. TRACE=FILE keeps heaptrack's recording there, for heaptrack --analyze.
#
#   bench/long_session.sh BUILD_DIR [MINUTES [SEED]]      (default 20 minutes, seed 1)
#
# BUILD_DIR is a build with the benchmarks, best a Release one:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZR7_BUILD_TESTS=OFF
#   cmake --build build/release --target ui_long_session
set -euo pipefail

build=$(cd "${1:?usage: long_session.sh BUILD_DIR [MINUTES [SEED]]}" && pwd)
minutes=${2:-20}
seed=${3:-1}
driver="$build/bench/ui_long_session"
[ -x "$driver" ] || { echo "not built: $driver" >&2; exit 1; }

if ! command -v heaptrack >/dev/null; then
    echo "heaptrack is missing (scripts/install-deps.sh installs it): the driver's own figures only" >&2
    exec "$driver" "$minutes" "$seed"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
heaptrack -o "$work/session" "$driver" "$minutes" "$seed" | grep --line-buffered -v '^heaptrack'
trace=$(ls "$work"/session*)
[ -z "${TRACE:-}" ] || cp "$trace" "$TRACE"

# The summary, and the five largest holders at the peak and of what was
# left at exit, each with the first frames of its call stack that name a
# function of the program or of a library.
heaptrack_print -f "$trace" --print-peaks 1 --print-leaks 1 --print-allocators 0 --print-temporary 0 \
    --peak-limit 5 --sub-peak-limit 0 2>/dev/null |
    awk '/^(PEAK MEMORY CONSUMERS|MEMORY LEAKS)/ { print; section = 1; count = 0; next }
         /peak memory consumed over|leaked over/ { if (++count > 5) { section = 0; next } print; frames = 3; next }
         section && frames > 0 && /^[^ ]/ && !/^std::|^void std::|^operator new/ { print "  " $0; frames--; next }
         /^(peak heap memory|peak RSS|total memory leaked|suppressed leaks)/ { print }'
