#!/usr/bin/env bash
# Installs the Debian 12 packages the program needs (when missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(qt6-base-dev libqt6sql6-sqlite qt6-base-dev-tools libsodium-dev libsqlite3-dev cmake make g++ pkg-config
          xvfb xauth poppler-utils fonts-arphic-uming sqlite3 qt6-translations-l10n libxlsxwriter-dev unzip zlib1g-dev
          clang-format-14 clang-14 libclang-rt-14-dev postgresql-15 libqt6sql6-psql)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Missing packages: ${missing[*]}. Run this as root (no sudo here)." >&2; exit 1; }
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
