#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: the normal build in
# build/, then the headless tests (model library, loaded data set, windows' logic) once more
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, then every reader's
# fuzz target for a bounded time (scripts/fuzz.sh). Pass --quick to skip the sanitizer build
# and the fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_BUILD_TESTS=ON -DKIV_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "$quick" -eq 0 ]; then
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BUILD_BENCH=OFF -DKIV_BUILD_WINDOWS=OFF >/dev/null
  cmake --build build-asan -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
  bash scripts/fuzz.sh
fi
echo "All tests passed."
