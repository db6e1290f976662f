#!/usr/bin/env bash
# Builds the Debian packages quorix-server and quorix-desktop from a Release build installed under
# /usr, then checks them: their files, their maintainer scripts, and that their dependencies
# resolve on this system (apt-get --simulate, no root needed).
# usage: scripts/package.sh BUILD_DIR OUT_DIR     (./quorix package runs it)
#        QUORIX_PACKAGE_COMPRESSION=none|gzip|xz (default xz)
set -euo pipefail
BUILD="$(cd "$1" && pwd)"
OUT="$(mkdir -p "$2" && cd "$2" && pwd)"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fail() { echo "package: $*" >&2; exit 1; }

"$ROOT/scripts/check-install.sh" "$BUILD"
rm -f "$OUT"/quorix-*.deb "$OUT"/quorix-*.ddeb
# QUORIX_PACKAGE_COMPRESSION=none makes quick packages for checks (the default is xz).
cpack_log=$(mktemp)
(cd "$BUILD" && cpack -G DEB -B "$OUT/.cpack" -D CPACK_DEBIAN_COMPRESSION_TYPE="${QUORIX_PACKAGE_COMPRESSION:-xz}" >"$cpack_log" 2>&1) ||
  { cat "$cpack_log" >&2; rm -f "$cpack_log"; fail "cpack failed in $BUILD (its output above)"; }
rm -f "$cpack_log"
# The packages and their debug symbols (quorix-*-dbgsym, .ddeb).
mv "$OUT"/.cpack/quorix-*.deb "$OUT"/
mv "$OUT"/.cpack/quorix-*.ddeb "$OUT"/ 2>/dev/null || true
rm -rf "$OUT/.cpack"

server=$(ls "$OUT"/quorix-server_*.deb)
desktop=$(ls "$OUT"/quorix-desktop_*.deb 2>/dev/null || true)
debs=("$server")
[ -n "$desktop" ] && debs+=("$desktop")
for deb in "${debs[@]}"; do
  depends=$(dpkg-deb -f "$deb" Depends)
  [ -n "$depends" ] || fail "$deb has no dependencies"
  echo "$(basename "$deb"): Depends: $depends"
done
# Listings are read whole: grep -q would stop its writer halfway.
server_depends=$(dpkg-deb -f "$server" Depends)
server_files=$(dpkg-deb -c "$server")
server_control=$(dpkg-deb --ctrl-tarfile "$server" | tar -t)
server_conffiles=$(dpkg-deb --ctrl-tarfile "$server" | tar -xO ./conffiles)
case "$server_depends" in *adduser*) ;; *) fail "quorix-server does not depend on adduser" ;; esac
case "$server_depends" in *libsqlite3*) ;; *) fail "quorix-server does not depend on libsqlite3" ;; esac
grep -q '/bin/qz-appserver$' <<<"$server_files" || fail "quorix-server lacks qz-appserver"
grep -q 'qz-appserver.service$' <<<"$server_files" || fail "quorix-server lacks the unit"
grep -q 'postinst$' <<<"$server_control" || fail "quorix-server lacks its postinst"
grep -q '/quorix/appserver.ini$' <<<"$server_conffiles" || fail "the settings file is not a conffile"
if [ -n "$desktop" ]; then
  case "$(dpkg-deb -f "$desktop" Depends)" in *libqt6widgets6*) ;; *) fail "quorix-desktop does not depend on Qt" ;; esac
  grep -q '/quorix/libQZelmi.so$' <<<"$(dpkg-deb -c "$desktop")" || fail "quorix-desktop lacks the plug-in"
fi
# Debian's own review of the packages: no error and no warning; what remains at lower levels is
# explained in packaging/lintian-overrides/.
# (A build for another prefix than /usr, such as the guide's check of a test build, is no
# Debian package: its paths alone would be faults.)
if [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")" != /usr ]; then
  echo "package: built for another prefix than /usr; lintian skipped"
elif command -v lintian >/dev/null; then
  quick=()
  # The quick packages of checks are uncompressed on purpose.
  [ "${QUORIX_PACKAGE_COMPRESSION:-xz}" = none ] && quick=(--suppress-tags uses-no-compression-for-data-tarball)
  lintian --fail-on error,warning --suppress-tags-from-file "$ROOT/packaging/lintian-overrides" \
    "${quick[@]}" "${debs[@]}" || fail "lintian finds fault with the packages (above)"
else
  fail "lintian is not installed (scripts/packages.txt lists it)"
fi
# What `apt install ./quorix-*.deb` would do on this Debian, without doing it.
if command -v apt-get >/dev/null; then
  apt-get install --simulate -qq "${debs[@]}" >/dev/null || fail "the dependencies do not resolve: apt-get install --simulate ${debs[*]}"
fi
# A package build (prefix /usr) ships stripped programs with their symbols in -dbgsym packages.
if [ "$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$BUILD/CMakeCache.txt")" = /usr ]; then
  ls "$OUT"/quorix-server-dbgsym_*.ddeb >/dev/null 2>&1 || fail "no quorix-server-dbgsym package"
  check_dir=$(mktemp -d)
  dpkg-deb -x "$server" "$check_dir"
  file "$check_dir/usr/bin/qz-appserver" | grep -q ', stripped' || fail "qz-appserver is not stripped"
  readelf -d "$check_dir/usr/bin/qz-appserver" | grep -q BIND_NOW || fail "qz-appserver lacks full RELRO"
  rm -rf "$check_dir"
fi
echo "packages in $OUT:"
ls -1 "$OUT"/quorix-*.deb "$OUT"/quorix-*.ddeb 2>/dev/null
