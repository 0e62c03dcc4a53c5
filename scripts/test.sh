#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through
# CTest; builds the suite once more with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs it again there; then runs each fuzz
# target briefly, so that they keep building and running.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test
QT_QPA_PLATFORM=offscreen ctest --test-dir build/test --output-on-failure --timeout 600 -j2

# Any finding of a sanitizer fails its test; leaks inside system libraries
# are suppressed (the file gives each reason). Building runs the test
# programs too, to list their tests, so it needs the same settings. GCC 12's
# dynamic-type check (vptr) is left out: it miscompiles a lambda that
# captures `this` inside another lambda, reporting a bad object or crashing
# where the plain build runs correctly.
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan-suppressions.txt
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZR7_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-O1 -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake --build build/asan
QT_QPA_PLATFORM=offscreen ctest --test-dir build/asan --output-on-failure --timeout 600 -j2

bash scripts/fuzz.sh 30
