#!/usr/bin/env bash
# place-database.sh FOLDER OLD: gives the installed program folder FOLDER its database on the first
# run. A database that an earlier version kept in OLD (build/bin/) is copied over through SQLite
# and left where it was; without one, a new database and its first account are made. A folder that
# has its database (or a link to one) is left alone.
set -euo pipefail
folder=$1
old=$2
if [ -e "$folder/mang.mdb" ] || [ -L "$folder/mang.mdb" ]; then
  exit 0
fi
if [ -f "$old/mang.mdb" ]; then
  old=$(cd "$old" && pwd)
  if ! "$folder/personnel-admin" backup --db "$old/mang.mdb" "$folder/mang.mdb" >/dev/null; then
    echo "原来的数据库 $old/mang.mdb 没有复制到 $folder（原因见上一行），它仍在原处，没有改动。" >&2
    exit 1
  fi
  also=
  if [ -f "$old/mang_bk.mdb" ] && [ ! -e "$folder/mang_bk.mdb" ]; then
    if "$folder/personnel-admin" backup --db "$old/mang_bk.mdb" "$folder/mang_bk.mdb" >/dev/null; then
      also="（备份 mang_bk.mdb 也一样）"
    else
      echo "原来的备份 $old/mang_bk.mdb 没有复制过去（原因见上一行），它仍在原处。" >&2
    fi
  fi
  echo "程序已安装到 $folder，数据库今后放在那里：$folder/mang.mdb"
  echo "原来的数据库 $old/mang.mdb 已复制过去$also；原来的文件仍在原处，没有删除，"
  echo "程序不再使用它。确认新位置的数据无误后，可以自己删除它。"
else
  echo "第一次运行：在 $folder 建立数据库 mang.mdb 和第一个登录账户。"
  "$folder/personnel-admin" create "$folder"
fi
