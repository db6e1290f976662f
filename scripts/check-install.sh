#!/usr/bin/env bash
# Installs a built tree into a scratch root (DESTDIR, no root needed) and checks what lands there:
# every program and library in its place, run paths that do not point into the build tree, the
# service unit's hardening, the maintainer scripts, and the installed programs running.
# usage: scripts/check-install.sh BUILD_DIR
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
ROOT="$(mktemp -d /tmp/quorix-install.XXXXXX)"
trap 'rm -rf "$ROOT"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

# shellcheck source=scripts/install-paths.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-paths.sh"

DESTDIR="$ROOT" cmake --install "$BUILD" >/dev/null
installed=$(find "$ROOT" -type f | wc -l)

expected=(
  "$BINDIR/qz" "$BINDIR/qz-appserver"
  "$SYSCONFDIR/quorix/appserver.ini" "$UNITDIR/qz-appserver.service" "$PREFIX/lib/sysusers.d/quorix.conf"
  "$UNITDIR/qz-idiox.service" "$PREFIX/share/quorix/idiox/2/QZelmi.json"
)
if grep -q '^QUORIX_BUILD_UI:BOOL=ON' "$BUILD/CMakeCache.txt"; then
  expected+=("$BINDIR/quorix-menu" "$LIBDIR/libQZelmi.so" "$LIBDIR/libQOpParams.so"
             "$INCLUDEDIR/qzelmi_abi.h" "$INCLUDEDIR/qopparams.h")
fi
# Every program and shared library the build makes is installed: the programs of apps/ (each
# in a folder of its name, or in bin/), the libraries in lib/. A new one needs its
# quorix_install_program or quorix_install_library line.
for f in "$BUILD"/apps/*/*; do
  name=$(basename "$f")
  [ "$name" = "$(basename "$(dirname "$f")")" ] && [ -f "$f" ] && [ -x "$f" ] && expected+=("$BINDIR/$name")
done
for f in "$BUILD"/bin/*; do [ -f "$f" ] && [ -x "$f" ] && expected+=("$BINDIR/$(basename "$f")"); done
for f in "$BUILD"/lib/lib*.so; do [ -f "$f" ] && expected+=("$LIBDIR/$(basename "$f")"); done
for f in "${expected[@]}"; do
  [ -e "$ROOT$f" ] || fail "missing $f"
done

# Nothing installed may find its libraries in the build tree.
while IFS= read -r -d '' f; do
  if readelf -h "$f" >/dev/null 2>&1; then
    if readelf -d "$f" | grep -E 'R(UN)?PATH' | grep -q "$BUILD"; then fail "$f searches the build tree"; fi
  fi
done < <(find "$ROOT" -type f -print0)

# The installed programs run from where they were installed; the menu's run path (which its
# dlopen of the plug-in and the hand-off library also searches) is the private library folder.
"$ROOT$BINDIR/qz" version | grep -q '^qz ' || fail "installed qz does not run"
if [ -e "$ROOT$BINDIR/quorix-menu" ]; then
  runpath=$(readelf -d "$ROOT$BINDIR/quorix-menu" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')
  resolved="${runpath//\$ORIGIN/$ROOT$BINDIR}"
  if [ -z "$runpath" ] || [ "$(realpath -m "$resolved")" != "$(realpath -m "$ROOT$LIBDIR")" ]; then
    fail "quorix-menu does not search the private library folder (run path '${runpath}')"
  fi
fi

# The installed menu finds the installed plug-in by itself and opens the panel of the demo.
if [ -e "$ROOT$BINDIR/quorix-menu" ]; then
  home="$ROOT/home"
  mkdir -p "$home"
  QUORIX_HOME="$home" QUORIX_SERVER_SETTINGS="$home/appserver.ini" \
    "$ROOT$BINDIR/qz" seed --db "$home/demo.sqlite" --demo >/dev/null
  echo "as_of = 2024-12-15T09:00:00" >>"$home/appserver.ini"
  QUORIX_HOME="$home" QUORIX_SERVER_SETTINGS="$home/appserver.ini" QZ_PASSWORD=quorix-demo \
    DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM= \
    "$ROOT$BINDIR/quorix-menu" --user DEMO --company 1 --type D --online --db "$home/demo.sqlite" --png "$home/panel.png" >/dev/null 2>&1 ||
    fail "the installed quorix-menu did not run the installed plug-in"
  [ -s "$home/panel.png" ] || fail "the installed quorix-menu did not open the panel"

  # The help: the installed help.ini points at the installed pages, and every page the demo's
  # programs name (the panel's and the maintenance windows') is there with its content.
  helpini="$ROOT$DATADIR/Version/help.ini"
  [ -f "$helpini" ] || fail "missing $DATADIR/Version/help.ini"
  helproot=$(sed -n 's/^ServidorWeb=//p' "$helpini")
  [ "$helproot" = "$DATADIR" ] || fail "help.ini points at '$helproot', not $DATADIR"
  pages=$(sqlite3 "$home/demo.sqlite" \
    "SELECT RTF_HELP FROM GN_PROGR WHERE COD_PROG = 'QZelmi' OR COD_PROG LIKE 'frm%'")
  [ "$(echo "$pages" | wc -w)" -eq 5 ] || fail "the demo names $(echo "$pages" | wc -w) help pages, not 5"
  for page in $pages; do
    grep -q '<h2>' "$ROOT$helproot/Ayudas/$page" 2>/dev/null || fail "the help page $page is not installed"
  done
fi

# The headers compile as C, alone.
for h in "$ROOT$INCLUDEDIR"/*.h; do
  [ -e "$h" ] || continue
  echo "#include \"$h\"" | cc -std=c11 -Wall -Werror -fsyntax-only -x c - || fail "$h does not compile as C"
done

# The unit: the program it starts exists, the options a careful packager sets are there, and
# systemd's own review neither finds an unknown key nor rates the exposure above 2 ("OK").
unit="$ROOT$UNITDIR/qz-appserver.service"
exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
[ -x "$ROOT$exec_start" ] || fail "ExecStart $exec_start is not installed"
for option in User=quorix NoNewPrivileges=yes PrivateTmp=yes ProtectSystem=strict ProtectHome=yes \
              StateDirectory=quorix ConfigurationDirectory=quorix CapabilityBoundingSet=; do
  grep -qx "$option" "$unit" || fail "the unit lacks $option"
done
grep -q "^ExecStart=.* --settings $SYSCONFDIR/quorix/appserver.ini$" "$unit" || fail "the unit does not name its settings"
if command -v systemd-analyze >/dev/null; then
  report=$(systemd-analyze security --offline=true --threshold=20 "$unit" 2>&1) || fail "$report"
  if echo "$report" | grep -qi "unknown\|ignoring"; then fail "$report"; fi
fi

# The translation service's unit starts the installed service on the installed definitions.
idiox_unit="$ROOT$UNITDIR/qz-idiox.service"
idiox_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$idiox_unit")
[ -x "$ROOT$idiox_start" ] || fail "ExecStart $idiox_start of qz-idiox.service is not installed"
idiox_folder=$(sed -n 's/^ExecStart=.* --folder \([^ ]*\) .*/\1/p' "$idiox_unit")
[ -f "$ROOT$idiox_folder/2/QZelmi.json" ] || fail "qz-idiox.service names no installed definitions ($idiox_folder)"
for option in User=quorix NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes CapabilityBoundingSet=; do
  grep -qx "$option" "$idiox_unit" || fail "qz-idiox.service lacks $option"
done
if command -v systemd-analyze >/dev/null; then
  report=$(systemd-analyze security --offline=true --threshold=20 "$idiox_unit" 2>&1) || fail "$report"
  if echo "$report" | grep -qi "unknown\|ignoring"; then fail "$report"; fi
fi

# The sysusers.d file makes the user (a dry run on a copy of this system's user files).
if command -v systemd-sysusers >/dev/null; then
  mkdir -p "$ROOT/sysusers/etc"
  cp /etc/passwd /etc/group "$ROOT/sysusers/etc/"
  out=$(systemd-sysusers --root="$ROOT/sysusers" --dry-run "$ROOT$PREFIX/lib/sysusers.d/quorix.conf" 2>&1) ||
    fail "systemd-sysusers refuses quorix.conf: $out"
  grep -q "user 'quorix'" <<<"$out" || getent passwd quorix >/dev/null || fail "quorix.conf makes no user quorix: $out"
fi

# The settings file installed is the one the server reads, and it reads without complaint.
# (A bad --listen stops it right after the file has been read.)
out=$("$ROOT$BINDIR/qz" serve --settings "$ROOT$SYSCONFDIR/quorix/appserver.ini" --listen bad 2>&1 || true)
case "$out" in *"--listen: bad"*) ;; *) fail "qz serve does not read the installed settings: $out" ;; esac

# Maintainer scripts of the server package: they parse, and postinst does what a first
# installation and an upgrade need. It runs with the system's commands recorded instead of run,
# its absolute paths pointing into the scratch root.
for s in postinst prerm postrm; do
  sh -n "$BUILD/packaging/debian/server/$s" || fail "$s is not valid sh"
done
stubs="$ROOT/stubs"
mkdir -p "$stubs" "$ROOT/run/systemd/system"
for cmd in adduser install chown chmod systemctl deb-systemd-invoke deb-systemd-helper; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/calls"\n' "$cmd" "$ROOT" >"$stubs/$cmd"
  chmod +x "$stubs/$cmd"
done
printf '#!/bin/sh\nexit 2\n' >"$stubs/getent"   # no user quorix yet
chmod +x "$stubs/getent"
sed -e "s|\[ -f $SYSCONFDIR/|[ -f $ROOT$SYSCONFDIR/|" -e "s|/run/systemd/system|$ROOT/run/systemd/system|" \
  "$BUILD/packaging/debian/server/postinst" >"$ROOT/postinst"
run_postinst() { rm -f "$ROOT/calls"; PATH="$stubs:$PATH" sh "$ROOT/postinst" "$@" || fail "postinst $* failed"; }
run_postinst configure
calls=$(cat "$ROOT/calls")
for expected in "adduser --system --group --quiet --home /var/lib/quorix" "install -d -o quorix -g quorix -m 0750 /var/lib/quorix" \
                "chown root:quorix $SYSCONFDIR/quorix/appserver.ini" "chmod 0640 $SYSCONFDIR/quorix/appserver.ini"; do
  grep -qF -- "$expected" <<<"$calls" || fail "a first postinst does not run '$expected': $calls"
done
if grep -q "restart" <<<"$calls"; then fail "a first postinst starts the server"; fi
run_postinst configure 0.1.0
calls=$(cat "$ROOT/calls")
grep -q "deb-systemd-invoke try-restart qz-appserver.service" <<<"$calls" || fail "an upgrade does not restart a running server: $calls"
if grep -q "chown\|chmod" <<<"$calls"; then fail "an upgrade changes the settings' owner or mode: $calls"; fi
echo "check-install: $installed files installed under $PREFIX, all in place"
