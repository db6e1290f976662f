# Sourced by ./quorix test: a throw-away PostgreSQL cluster on a Unix socket in a temporary folder.
# pg_start exports QUORIX_TEST_PG (a libpq connection string); pg_stop removes everything again.
# PostgreSQL refuses to run as root, so as root the cluster runs as the postgres user.

_pg_bin() {
  local v
  v=$(ls /usr/lib/postgresql 2>/dev/null | sort -n | tail -1)
  echo "/usr/lib/postgresql/$v/bin"
}

_pg_as() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_start() {
  local bin; bin=$(_pg_bin)
  if [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL server binaries not found; PostgreSQL tests will be skipped" >&2
    # In CI the PostgreSQL suite must run, not quietly skip.
    [ -n "${CI:-}" ] && return 1
    return 0
  fi
  PG_TMP=$(mktemp -d /tmp/quorix-pg.XXXXXX)
  chmod 755 "$PG_TMP"
  [ "$(id -u)" -eq 0 ] && chown postgres "$PG_TMP"
  local port
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  local user; user=$([ "$(id -u)" -eq 0 ] && echo postgres || id -un)
  # UTF-8, as a site's cluster is, whatever locale the caller runs in (CI has none, which would
  # give SQL_ASCII); C.UTF-8 is on every Debian and maps the case of accented letters.
  _pg_as "$bin/initdb" -D "$PG_TMP/data" -U "$user" -A trust --no-sync -E UTF8 --locale=C.UTF-8 >/dev/null
  _pg_as "$bin/pg_ctl" -D "$PG_TMP/data" -l "$PG_TMP/log" -w \
    -o "-k $PG_TMP -p $port -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null
  export QUORIX_TEST_PG="host=$PG_TMP port=$port user=$user dbname=postgres"
  echo "throw-away PostgreSQL on $PG_TMP port $port" >&2
}

pg_stop() {
  [ -n "${PG_TMP:-}" ] || return 0
  local bin; bin=$(_pg_bin)
  _pg_as "$bin/pg_ctl" -D "$PG_TMP/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$PG_TMP"
  PG_TMP=
}
