#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen, no display needed), then builds the same tests
# with AddressSanitizer and UndefinedBehaviorSanitizer (clang) into build-asan/ and runs them
# again there, together with the fuzz targets for a bounded time. Any sanitizer report fails.
# The formatting is checked in between. FUZZ_SECONDS (default 20) is how long each fuzz target runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-tests.sh
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
jobs=$(nproc 2>/dev/null || echo 2)
root=$PWD

# CTest starts and stops the tests' server itself; this stops it too if the run is cut short.
trap 'bash scripts/test-server.sh stop build/test-server || true; bash scripts/test-server.sh stop build-asan/test-server || true' EXIT
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
bash scripts/check-format.sh

# The sanitizer build: only what the tests need (no benchmarks), at -O1.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DPERSONNEL_SANITIZE=ON -DPERSONNEL_FUZZ=ON -DPERSONNEL_BENCH=OFF \
    -DPERSONNEL_FUZZ_SECONDS="${FUZZ_SECONDS:-20}" >/dev/null
cmake --build build-asan -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
(cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)
