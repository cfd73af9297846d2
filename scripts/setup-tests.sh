#!/usr/bin/env bash
# Installs the Debian 12 packages that only the tests need (when missing): the sanitizer and fuzzing
# compiler, the format checker, a PostgreSQL server for the tests' throw-away clusters, and the tools
# that look at windows, listings and packages.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/packages.sh

# The tests start a server of their own; the package must not make and start one on port 5432.
# postgresql-common reads this folder from its createcluster.conf.
if ! dpkg-query -W -f='${Status}' postgresql-15 2>/dev/null | grep -q "install ok installed"; then
  as_root mkdir -p /etc/postgresql-common/createcluster.d
  echo "create_main_cluster = false" | as_root tee /etc/postgresql-common/createcluster.d/personnel-tests.conf >/dev/null
fi

# One group a line: the sanitizer and fuzzing build, the test server, looking at windows and
# listings, the spreadsheets' checks, the install and package checks.
install_missing \
  clang-14 libclang-rt-14-dev clang-format-14 \
  postgresql-15 openssl \
  xvfb xauth poppler-utils sqlite3 \
  unzip python3-openpyxl libreoffice-calc-nogui \
  appstream desktop-file-utils dpkg-dev file
