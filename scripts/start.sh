#!/usr/bin/env bash
# Sets up and builds, installs the program into its program folder outside the source tree
# (~/.local/lib/personnel, with its menu entry), puts a database there on the first run, and
# starts the installed program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
prefix="$HOME/.local"
folder="$prefix/lib/personnel"
cmake --install build --prefix "$prefix" --strip >/dev/null
bash scripts/place-database.sh "$folder" build/bin
exec "$folder/personnel"
