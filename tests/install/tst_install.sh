#!/usr/bin/env bash
# tst_install.sh BUILD SOURCE VERSION: installs the built program with `cmake --install` and as the
# Debian package (extracted into a throw-away root), each into a temporary folder, and checks what a
# clerk and an office rely on. Nothing outside the temporary folder is written but the build's own
# generated files.
set -euo pipefail
build=$1
source=$2
version=$3
work=$(mktemp -d)
pid=
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }
id=local.personnel.Personnel
# A home of its own: the programs read their settings there.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

step "cmake --install: the program folder, the links on the PATH, the desktop's files"
prefix=$work/prefix
folder=$prefix/lib/personnel
cmake --install "$build" --prefix "$prefix" >/dev/null
for program in personnel personnel-admin; do
  [ -x "$folder/$program" ] || fail "$folder/$program is missing"
  [ "$(readlink "$prefix/bin/$program")" = "../lib/personnel/$program" ] || fail "bin/$program is no link into the program folder"
done
if [ -e "$folder/mang.mdb" ] || [ -L "$folder/mang.mdb" ]; then fail "a plain install brings a database or a link"; fi
desktop=$prefix/share/applications/$id.desktop
grep -qx "Exec=\"$folder/personnel\"" "$desktop" || fail "the desktop entry does not start $folder/personnel"
grep -qx "Path=$folder" "$desktop" || fail "the desktop entry's working directory is not $folder"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names no icon"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 \
  || { cat "$work/appstream.log"; fail "appstreamcli refuses the metainfo"; }
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo names another version"
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x$size/apps/$id.png" ] || fail "no ${size}x$size icon"
done
man=$prefix/share/man/man1/personnel-admin.1
[ -f "$man" ] && [ -f "$prefix/share/man/man1/personnel.1" ] || fail "a manual page is missing"
# Every command the tool knows is in its manual page and in its documentation.
"$folder/personnel-admin" --help >"$work/admin-help" || fail "personnel-admin --help exits with $?"
for command in create add-user passwd export backup restore copy tax deductions import-csv import-jet check; do
  grep -q "personnel-admin $command" "$work/admin-help" || fail "--help does not list $command"
  grep -q "^\.B $command\$" "$man" || fail "the manual page does not describe $command"
  grep -q "personnel-admin $command" "$source/docs/personnel-admin.md" || fail "docs/personnel-admin.md lacks $command"
done

step "--version and --help of both programs"
[ "$("$prefix/bin/personnel" --version)" = "personnel $version" ] || fail "personnel --version"
[ "$("$prefix/bin/personnel-admin" --version)" = "personnel-admin $version" ] || fail "personnel-admin --version"
"$prefix/bin/personnel" --help >"$work/help" || fail "personnel --help exits with $?"
grep -q "用法：personnel" "$work/help" || fail "personnel --help prints no usage"
"$prefix/bin/personnel-admin" --help >/dev/null || fail "personnel-admin --help exits with $?"

step "started from elsewhere, the program works in its own folder"
mkdir "$work/elsewhere"
(cd "$work/elsewhere" && exec "$prefix/bin/personnel" >"$work/program.log" 2>&1) &
pid=$!
for _ in $(seq 300); do
  [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$folder" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log"; fail "the program ended at start"; }
  sleep 0.1
done
[ "$(readlink "/proc/$pid/cwd")" = "$folder" ] || fail "the program's working directory is $(readlink "/proc/$pid/cwd"), not $folder"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=

step "first run: a database of an earlier version in build/bin is copied over and left in place"
old=$work/build-bin
mkdir "$old"
printf 'Ku7-pw\n' | "$folder/personnel-admin" create --user admin "$old" >/dev/null
sqlite3 "$old/mang.mdb" "INSERT INTO mang (员工编号, 姓名) VALUES ('R001', '赵一')"
before=$(sha256sum <"$old/mang.mdb")
told=$(bash "$source/scripts/place-database.sh" "$folder" "$old")
[ "$(sqlite3 "$folder/mang.mdb" "SELECT 姓名 FROM mang")" = 赵一 ] || fail "the copy lacks the employee"
[ "$(sha256sum <"$old/mang.mdb")" = "$before" ] || fail "the old database was changed"
grep -q "$folder/mang.mdb" <<<"$told" && grep -q "$old/mang.mdb" <<<"$told" || fail "the user is not told where each is: $told"
sqlite3 "$folder/mang.mdb" "INSERT INTO mang (员工编号, 姓名) VALUES ('R002', '钱二')"
told=$(bash "$source/scripts/place-database.sh" "$folder" "$old")
[ -z "$told" ] || fail "a second run said: $told"
[ "$(sqlite3 "$folder/mang.mdb" "SELECT count(*) FROM mang")" = 2 ] || fail "a second run replaced the database"

step "first run: an earlier file that is no database of ours is told and left, and nothing is made"
broken=$work/broken-bin
refused=$work/refused/lib/personnel
mkdir -p "$broken" "$refused"
cp "$folder/personnel-admin" "$refused/"
echo "not a database" >"$broken/mang.mdb"
if told=$(bash "$source/scripts/place-database.sh" "$refused" "$broken" 2>&1); then fail "a broken database was carried over"; fi
grep -q "$broken/mang.mdb" <<<"$told" || fail "the user is not told which file stayed: $told"
[ "$(cat "$broken/mang.mdb")" = "not a database" ] || fail "the broken file was changed"
[ ! -e "$refused/mang.mdb" ] || fail "a database was made beside a refused one"

step "first run without an earlier database: a new one with its first account"
fresh=$work/fresh/lib/personnel
mkdir -p "$fresh"
cp "$folder/personnel-admin" "$fresh/"
printf 'admin\nKu7-pw\n' | bash "$source/scripts/place-database.sh" "$fresh" "$work/none" >/dev/null
[ "$(sqlite3 "$fresh/mang.mdb" "SELECT \"user\" FROM \"user\"")" = admin ] || fail "no first account"

step "the Debian package, extracted into a throw-away root"
cpack -G DEB -B "$work/package" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$work"/package/personnel_"$version"_*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in personnel personnel-admin; do
  [ "$(stat -c %a "$root/usr/lib/personnel/$program")" = 755 ] || fail "$program can be written by others than root"
  [ "$(readlink "$root/usr/bin/$program")" = "../lib/personnel/$program" ] || fail "/usr/bin/$program"
done
for file in mang.mdb mang_bk.mdb; do
  [ "$(readlink "$root/usr/lib/personnel/$file")" = "/var/lib/personnel/$file" ] || fail "$file is no link into /var/lib/personnel"
done
grep -qx 'Exec="/usr/lib/personnel/personnel"' "$root/usr/share/applications/$id.desktop" || fail "the package's desktop entry"
grep -q "libqt6sql6-sqlite" <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package does not depend on Qt's SQLite driver"
dpkg-deb -e "$deb" "$work/control"
sh -n "$work/control/postinst" || fail "the postinst script does not parse"
grep -q "groupadd --system personnel" "$work/control/postinst" || fail "the package makes no group personnel"
[ "$("$root/usr/lib/personnel/personnel-admin" --version)" = "personnel-admin $version" ] || fail "the packaged tool's --version"
[ "$("$root/usr/lib/personnel/personnel" --version)" = "personnel $version" ] || fail "the packaged program's --version"
mkdir "$work/office"
printf 'Ku7-pw\n' | "$root/usr/bin/personnel-admin" create --user admin "$work/office" >/dev/null \
  || fail "the packaged tool cannot make a database"
[ "$(sqlite3 "$work/office/mang.mdb" "SELECT \"user\" FROM \"user\"")" = admin ] || fail "the packaged tool's database has no account"
echo "all install checks passed"
