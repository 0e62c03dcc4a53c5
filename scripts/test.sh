#!/usr/bin/env bash
# Installs whatever is missing of everything it needs (install-deps.sh all),
# builds everything and runs every test through CTest; builds the suite once
# more with AddressSanitizer and UndefinedBehaviorSanitizer and runs it again
# there; then runs each fuzz target briefly, so that they keep building and
# running.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh all

# The presets are in CMakePresets.json; the test build treats warnings as
# errors (the sanitizer build does not: GCC warns falsely at -O1 with the
# sanitizers' instrumentation).
cmake --preset test
cmake --build --preset test
ctest --preset test

# Any finding of a sanitizer fails its test; leaks inside system libraries
# are suppressed (the file gives each reason). Building runs the test
# programs too, to list their tests, so it needs the same settings. GCC 12's
# dynamic-type check (vptr) is left out: it miscompiles a lambda that
# captures `this` inside another lambda, reporting a bad object or crashing
# where the plain build runs correctly.
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan-suppressions.txt
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --preset asan
cmake --build --preset asan
ctest --preset asan

bash scripts/fuzz.sh 30
