#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the program need (when missing) and
# builds it into build/. What only the tests need is installed by scripts/setup-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

install_missing qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev qt6-translations-l10n \
  libsodium-dev libsqlite3-dev libxlsxwriter-dev mdbtools-dev zlib1g-dev libfontconfig-dev cmake make g++ pkg-config \
  fonts-arphic-uming fonts-hanazono fcitx5-frontend-qt6

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
