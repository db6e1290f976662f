#!/usr/bin/env bash
# Runs every command of the operator's guide, in order, so that the guide cannot drift from the
# programs. The guide's ```sh blocks run one line at a time in one shell, against a scratch root
# where the build is installed (DESTDIR), a PostgreSQL cluster of their own and a free port.
# Blocks marked ```sh pending name commands that do not exist yet and are skipped, with a note.
# A block marked ```text FILE is the content of FILE, which the check writes there.
#
# What a site does as root is mapped onto the scratch root, and said so in the output:
#   - the paths /etc/quorix, /var/lib/quorix and /var/backups/quorix, the port 8211 and ./dist
#     point into the scratch root; the owner and group quorix are the user running the check;
#   - sudo runs the command as this user (-u postgres: as the cluster's superuser);
#   - systemctl start|stop|restart|enable --now qz-appserver runs the installed unit's ExecStart
#     in the background, and journalctl -u qz-appserver prints what it logged; systemd-run
#     --unit NAME runs its command so too; systemctl restart haproxy starts haproxy on
#     /etc/haproxy/haproxy.cfg (which points into the scratch root, as the ports 8210 and 8212 do);
#   - apt install ./FILE.deb... asks apt-get to simulate the installation (no root needed);
#   - ./quorix package packages this build with the same script (scripts/package.sh);
#   - windows open on Qt's offscreen platform, save themselves as a picture and close.
# usage: scripts/check-guide.sh BUILD_DIR [GUIDE]
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
GUIDE="${2:-$SRC/docs/operations.md}"
WORK="$(mktemp -d /tmp/quorix-guide.XXXXXX)"
chmod 755 "$WORK"
fail() { echo "check-guide: $*" >&2; exit 1; }

# shellcheck source=scripts/install-paths.sh
source "$SRC/scripts/install-paths.sh"
# shellcheck source=scripts/throwaway-postgres.sh
source "$SRC/scripts/throwaway-postgres.sh"
cleanup() {
  for pid in "$WORK"/qz-*.pid; do
    if [ -f "$pid" ]; then kill "$(cat "$pid")" 2>/dev/null || true; fi
  done
  pg_stop
  rm -rf "$WORK"
}
trap cleanup EXIT

# The scratch root, with the settings pointing at its own folders and a free port.
ROOT="$WORK/root"
DESTDIR="$ROOT" cmake --install "$BUILD" >/dev/null
ETC="$ROOT$SYSCONFDIR"
VAR="$ROOT/var"
mkdir -p "$VAR/lib/quorix" "$VAR/backups" "$WORK/home" "$WORK/dist" "$ROOT/etc/haproxy"
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
PORT=$(free_port) IDIOX_PORT=$(free_port) PROXY_PORT=$(free_port) SECOND_PORT=$(free_port)
map_paths() {
  sed -e "s|/etc/quorix|$ETC/quorix|g" -e "s|/var/lib/quorix|$VAR/lib/quorix|g" -e "s|/etc/haproxy|$ROOT/etc/haproxy|g" \
      -e "s|/var/backups/quorix|$VAR/backups/quorix|g" -e "s|:8211|:$PORT|g" -e "s|:8213|:$IDIOX_PORT|g" \
      -e "s|:8210|:$PROXY_PORT|g" -e "s|:8212|:$SECOND_PORT|g" -e "s|\./dist/|$WORK/dist/|g" \
      -e "s|-o quorix -g quorix|-o $(id -un) -g $(id -gn)|g" -e "s|chgrp quorix|chgrp $(id -gn)|g" \
      -e "s|^\./quorix package$|guide_package|"
}
map_paths <"$ETC/quorix/appserver.ini" >"$WORK/appserver.ini" && cat "$WORK/appserver.ini" >"$ETC/quorix/appserver.ini"

# A cluster of its own: the guide creates roles, which belong to the whole cluster.
pg_start >/dev/null 2>&1 || fail "cannot start PostgreSQL"
[ -n "${PG_TMP:-}" ] || fail "PostgreSQL is not installed"
PG_SUPERUSER=$(sed -n 's/.*user=\([^ ]*\).*/\1/p' <<<"$QUORIX_TEST_PG")
# Loopback connections of the cluster trust everyone, as peer authentication trusts the service
# user on a site.
PGPORT=$(sed -n 's/.*port=\([0-9]*\).*/\1/p' <<<"$QUORIX_TEST_PG")
export PGHOST="$PG_TMP" PGPORT
unset QUORIX_TEST_PG JOURNAL_STREAM PGUSER PGDATABASE

# The shims and the environment of the guide's shell.
cat >"$WORK/shims.sh" <<SHIMS
export PATH="$ROOT$BINDIR:\$PATH"
export QUORIX_HOME="$WORK/home" QUORIX_SERVER_SETTINGS="$ETC/quorix/appserver.ini"
# Windows a line opens on a desktop are drawn offscreen, saved as a picture and closed.
export QT_QPA_PLATFORM=offscreen QUORIX_UNATTENDED=1 QUORIX_PANEL_SCREENSHOT="$WORK/panel.png"
sudo() {
  local user=
  while [ \$# -gt 0 ]; do
    case "\$1" in -u) user="\$2"; shift 2 ;; -*) shift ;; *) break ;; esac
  done
  if [ "\$user" = postgres ]; then PGUSER="$PG_SUPERUSER" "\$@"; else "\$@"; fi
}
# A unit runs its ExecStart, its paths mapped into the scratch root, in the background. A service
# prints its address once it listens; its standard output comes through a pipe read up to that
# line, or to its end when it stops instead.
_unit_start() {
  local unit="\$1" line args
  line=\$(sed -n 's/^ExecStart=//p' "$ROOT$UNITDIR/\$unit.service" | sed -e "s|$BINDIR|$ROOT$BINDIR|" \
    -e "s|$SYSCONFDIR|$ETC|" -e "s|$PREFIX/share|$ROOT$PREFIX/share|" -e "s|:8213|:$IDIOX_PORT|")
  read -r -a args <<<"\$line"
  _service_start "\$unit" "\${args[@]}"
}
_service_start() {
  local unit="\$1" line fd; shift
  local -a args=("\$@")
  rm -f "$WORK/\$unit.fifo" && mkfifo "$WORK/\$unit.fifo"
  "\${args[@]}" >"$WORK/\$unit.fifo" 2>>"$WORK/journal" &
  echo \$! >"$WORK/\$unit.pid"
  exec {fd}<"$WORK/\$unit.fifo"
  printf -v "OUT_\${unit//-/_}" %s "\$fd"
  while IFS= read -r -u "\$fd" line; do
    case "\$line" in *"listening on"*) return 0 ;; esac
  done
  cat "$WORK/journal" >&2
  echo "\$unit did not start" >&2
  return 1
}
_server_stop() {
  [ -f "$WORK/qz-appserver.pid" ] || return 0
  local pid; pid=\$(cat "$WORK/qz-appserver.pid"); rm -f "$WORK/qz-appserver.pid"
  kill -TERM "\$pid" 2>/dev/null || true
  local rc=0
  wait "\$pid" || rc=\$?
  exec {OUT_qz_appserver}<&-
  [ \$rc -eq 0 ] || { echo "qz-appserver stopped with exit \$rc" >&2; return 1; }
}
systemctl() {
  [ "\${2:-}" = haproxy ] && { _haproxy "\$@"; return; }
  local action="\$1"; shift
  [ "\$action" = enable ] && [ "\${1:-}" = --now ] && { action=start; shift; }
  if [ "\${1%.service}" = qz-idiox ]; then
    [ "\$action" = start ] && { _unit_start qz-idiox; return; }
    echo "systemctl: qz-idiox only starts here" >&2; return 1
  fi
  [ "\${1%.service}" = qz-appserver ] || { echo "systemctl: only qz-appserver and qz-idiox here" >&2; return 1; }
  case "\$action" in
    start) _unit_start qz-appserver ;;
    stop) _server_stop ;;
    restart) _server_stop && _unit_start qz-appserver ;;
    status|is-active) [ -f "$WORK/qz-appserver.pid" ] && kill -0 "\$(cat "$WORK/qz-appserver.pid")" ;;
    *) echo "systemctl: \$action is not mapped" >&2; return 1 ;;
  esac
}
journalctl() { cat "$WORK/journal"; }
systemd-run() {
  local unit=
  while [ \$# -gt 0 ]; do
    case "\$1" in --unit) unit="\$2"; shift 2 ;; --uid | --gid) shift 2 ;; -*) shift ;; *) break ;; esac
  done
  local program="$ROOT$BINDIR/\${1##*/}"; shift
  _service_start "\$unit" "\$program" "\$@"
}
_haproxy() {
  [ "\$*" = "restart haproxy" ] || { echo "systemctl: haproxy only restarts here" >&2; return 1; }
  [ -f "$WORK/qz-haproxy.pid" ] && kill "\$(cat "$WORK/qz-haproxy.pid")" 2>/dev/null
  /usr/sbin/haproxy -D -q -f "$ROOT/etc/haproxy/haproxy.cfg" -p "$WORK/qz-haproxy.pid"
}
apt() {
  [ "\$1" = install ] || { echo "apt: only install is mapped" >&2; return 1; }
  shift
  apt-get install --simulate -qq "\$@" >/dev/null
}
guide_package() { QUORIX_PACKAGE_COMPRESSION=none "$SRC/scripts/package.sh" "$BUILD" "$WORK/dist"; }
SHIMS

# The guide's commands, one per line, each echoed as the guide writes it.
{
  echo "source '$WORK/shims.sh'"
  echo "cd '$WORK'"
  awk -v pending="$WORK/pending" '
    /^```sh pending$/ { skip = 1; block = 1; next }
    /^```sh$/ { block = 1; next }
    /^```text \// { file = 1; print "cat >" substr($0, 9) " <<'"'"'GUIDE_FILE'"'"'"; next }
    /^```/ && file { file = 0; print "GUIDE_FILE"; next }
    file { print; next }
    /^```/ { block = 0; skip = 0; next }
    block && skip { print > pending; next }
    block && /\\$/ { print "echo \"check-guide: a command continues on the next line: " NR "\" >&2; exit 1" ; next }
    block && NF { print "#LINE " NR "\t" $0 }
  ' "$GUIDE" | while IFS= read -r line; do
    if [[ "$line" == "#LINE "* ]]; then
      number="${line#\#LINE }"; number="${number%%$'\t'*}"; cmd="${line#*$'\t'}"
      printf 'printf "%%s\\n" %q >&2\n' "guide:$number\$ $cmd"
      printf '%s\n' "$cmd" | map_paths
      printf '%s\n' "rc=\$?; [ \$rc -eq 0 ] || { echo \"check-guide: line $number failed (exit \$rc)\" >&2; exit 1; }"
    else
      printf '%s\n' "$line" | map_paths
    fi
  done
  echo "systemctl stop qz-appserver"
} >"$WORK/guide.sh"

bash -o pipefail "$WORK/guide.sh" || fail "the guide does not run as written (above: the line and what it printed)"
if [ -s "$WORK/pending" ]; then
  echo "check-guide: skipped, the commands do not exist yet:" >&2
  sed 's/^/  /' "$WORK/pending" >&2
fi
# What the guide promises about the log: no password it used ever appears.
for secret in first-password-of-ana a-better-password-of-ana quorix-demo; do
  if grep -q -- "$secret" "$WORK/journal"; then fail "the server's log holds the password $secret"; fi
done
# The messages of the troubleshooting table are the programs' own: each literal piece of them
# (the parts between placeholders such as KEY, FILE or N) appears in the sources.
python3 - "$GUIDE" "$SRC" <<'PY' || fail "the troubleshooting table names messages the programs do not write"
import pathlib, re, sys
guide, src = pathlib.Path(sys.argv[1]).read_text(), pathlib.Path(sys.argv[2])
table = guide.split("## Troubleshooting", 1)[1]
sources = "".join(p.read_text(errors="ignore") for d in ("src", "apps")
                  for p in (src / d).rglob("*.cpp"))
missing = []
for row in re.findall(r"^\| `([^`]+)`", table, re.M):
    for piece in re.split(r"\b[A-Z]+(?::[A-Z]+)?\b|\.\.\.", row):
        piece = piece.strip(" :")
        if len(piece) >= 8 and piece not in sources:
            missing.append(piece)
for piece in missing:
    print(f"check-guide: no program writes '{piece}'", file=sys.stderr)
sys.exit(1 if missing else 0)
PY
echo "check-guide: every command of $(basename "$GUIDE") ran"
