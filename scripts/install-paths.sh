# shellcheck shell=bash disable=SC2034
# Sourced by the install and guide checks: where `cmake --install BUILD` puts things, read from
# the build's cache. Needs BUILD; sets PREFIX, BINDIR, LIBDIR, INCLUDEDIR, DATADIR, UNITDIR,
# SYSCONFDIR.
_cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
PREFIX="$(_cache CMAKE_INSTALL_PREFIX)"
BINDIR="$PREFIX/$(_cache CMAKE_INSTALL_BINDIR)"
LIBDIR="$PREFIX/$(_cache CMAKE_INSTALL_LIBDIR)/quorix"
INCLUDEDIR="$PREFIX/$(_cache CMAKE_INSTALL_INCLUDEDIR)/quorix"
# The shared files of the desktop package (GNUInstallDirs' data folder is its data root).
DATADIR="$PREFIX/$(_cache CMAKE_INSTALL_DATAROOTDIR)/quorix"
UNITDIR="$(_cache QUORIX_SYSTEMD_UNITDIR)"
SYSCONFDIR="$(_cache CMAKE_INSTALL_SYSCONFDIR)"
case "$SYSCONFDIR" in /*) ;; *) SYSCONFDIR="$PREFIX/$SYSCONFDIR" ;; esac
# GNUInstallDirs: under the prefix /usr the configuration lives in /etc.
if [ "$PREFIX" = /usr ]; then SYSCONFDIR=/etc; fi
