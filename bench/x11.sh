#!/usr/bin/env bash
# Runs a command on the xcb platform against a private X server: Xvfb on a
# free display the size of a small laptop's screen (1366 x 768), 24-bit colour, with the shared-memory extension (MIT-SHM)
# that a desktop's X server has, and a runtime folder of its own; the server
# is stopped by its process id when the command ends.
#
#   bench/x11.sh COMMAND [ARGUMENTS...]
#   bench/x11.sh build/release/bench/ui_window_bench --benchmark_repetitions=5
#   bench/x11.sh bash bench/startup.sh build/release
set -euo pipefail

command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ $# -gt 0 ] || { echo "usage: x11.sh COMMAND [ARGUMENTS...]" >&2; exit 2; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
server=
stop() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$runtime"
}
trap stop EXIT

# Xvfb picks a free display and writes its number to the descriptor given.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/server.log" &
server=$!
for _ in $(seq 200); do
    [ -s "$runtime/display" ] && break
    kill -0 "$server" 2>/dev/null || { cat "$runtime/server.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$runtime/display" ] || { echo "Xvfb did not start" >&2; exit 1; }

export DISPLAY=":$(head -n 1 "$runtime/display")"
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$runtime"
"$@"
