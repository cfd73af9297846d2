#!/usr/bin/env bash
# Sets up, puts a database beside the program on first run (asking for the first account), and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cd build/bin
if [ ! -e mang.mdb ]; then
  echo "第一次运行：建立数据库 mang.mdb 和第一个登录账户。"
  ./personnel-admin create .
fi
exec ./personnel
