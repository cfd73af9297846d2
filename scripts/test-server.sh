#!/usr/bin/env bash
# A throw-away PostgreSQL 15 for the tests: "start STATE" makes a cluster in a new temporary folder
# (as user postgres when run as root), listening on a Unix socket there only, and writes its
# address to STATE/address; "stop STATE" stops it and removes the folder ("halt" and "resume" stop
# and start it again, data kept). Settings after STATE (NAME=VALUE, e.g. max_connections=100 or
# port=5466) override the defaults, also when resumed. Never waits without end.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
shift 2
bin=/usr/lib/postgresql/15/bin
limit=60

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    timeout "$limit" runuser -u postgres -- "$@"
  else
    timeout "$limit" "$@"
  fi
}

# The defaults, then the settings given at start (kept in STATE/settings), each as -c NAME=VALUE.
server_options() {
  local options="-k $(cat "$state/folder") -c listen_addresses='' -c max_connections=200 -c fsync=off"
  local setting
  while IFS= read -r setting; do
    [ -n "$setting" ] && options+=" -c $setting"
  done <"$state/settings"
  printf '%s' "$options"
}

stop() {
  [ -f "$state/folder" ] || return 0
  local folder
  folder=$(cat "$state/folder")
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || {
      # the server did not stop in time: end the postmaster itself, by its recorded id
      pid=$(head -1 "$folder/data/postmaster.pid" 2>/dev/null || true)
      [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null || true
    }
  fi
  rm -rf "$folder"
  rm -f "$state/folder" "$state/address" "$state/settings"
}

case "$action" in
stop)
  stop
  ;;
halt) # the server stops, its data stays (a test of a server gone in the middle of work)
  folder=$(cat "$state/folder")
  as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w -t 30 stop >/dev/null
  ;;
resume)
  folder=$(cat "$state/folder")
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 -o "$(server_options)" start >/dev/null
  ;;
start)
  mkdir -p "$state"
  stop # whatever an interrupted earlier run left behind
  [ -x "$bin/initdb" ] || { echo "PostgreSQL 15 is missing: run scripts/setup.sh" >&2; exit 1; }
  folder=$(mktemp -d /tmp/personnel-pg.XXXXXX)
  echo "$folder" >"$state/folder"
  port=
  : >"$state/settings"
  for setting in "$@"; do
    case "$setting" in
    *=*) echo "$setting" >>"$state/settings" ;;
    *) echo "a setting is NAME=VALUE: $setting" >&2; stop; exit 2 ;;
    esac
    [ "${setting%%=*}" = port ] && port=${setting#*=}
  done
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
  fi
  chmod 700 "$folder"
  as_owner "$bin/initdb" -D "$folder/data" -U postgres -E UTF8 --locale=C.UTF-8 --auth=trust >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    stop
    exit 1
  }
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 -o "$(server_options)" start >/dev/null || {
    cat "$folder/server.log" >&2 || true
    stop
    exit 1
  }
  echo "postgresql://postgres@/postgres?host=$folder${port:+&port=$port}" >"$state/address"
  ;;
*)
  echo "usage: $0 start|stop|halt|resume STATE [NAME=VALUE...]" >&2
  exit 2
  ;;
esac
