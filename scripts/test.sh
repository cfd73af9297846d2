#!/usr/bin/env bash
# Sets up, builds and runs every test (offscreen, no display needed), then checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
jobs=$(nproc 2>/dev/null || echo 2)
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
bash scripts/check-format.sh
