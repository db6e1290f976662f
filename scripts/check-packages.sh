#!/usr/bin/env bash
# Checks that every file the configure step and the build used from the system comes from a
# Debian package that scripts/packages.txt lists or that a listed package pulls in, so a fresh
# machine that installs only the list can configure and build.
#
#   scripts/check-packages.sh BUILD_DIR [PACKAGE_LIST]
#
# What it looks at: the files and CMake package folders recorded in BUILD_DIR/CMakeCache.txt,
# every system header the compiler read (ninja's dependency log) and every system library on
# the link lines of build.ninja. Each file is mapped to its package with `dpkg -S`; the allowed
# set is the list, the essential packages and everything they depend on, recursively
# (`apt-cache depends`, only installed packages, no recommends or suggests). That set is cached
# in BUILD_DIR, keyed by the list and the state of the package database.
# Exits 1 naming each package that is missing from the list, with one file that needs it.
set -euo pipefail

build="$(cd "${1:?usage: check-packages.sh BUILD_DIR [PACKAGE_LIST]}" && pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
list="${2:-$root/scripts/packages.txt}"
cache="$build/CMakeCache.txt"
[ -f "$cache" ] || { echo "no CMakeCache.txt in $build" >&2; exit 2; }
command -v dpkg-query >/dev/null && command -v apt-cache >/dev/null ||
  { echo "dpkg and apt are needed for this check" >&2; exit 2; }

# --- the allowed packages -----------------------------------------------------------------
listed() { sed -e 's/#.*//' -e 's/[[:space:]]//g' "$list" | grep -v '^$' || true; }

closure_file="$build/package-closure.txt"
key="$( (cat "$list"; stat -c '%Y %s' /var/lib/dpkg/status) | sha256sum | cut -d' ' -f1)"
if [ ! -f "$closure_file" ] || [ "$(head -n1 "$closure_file")" != "$key" ]; then
  mapfile -t roots < <(listed; dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" {print $1}')
  # `apt-cache depends --recurse` prints every package of the closure at the start of a line,
  # its dependencies indented below it; virtual names come in angle brackets.
  {
    echo "$key"
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
      --no-breaks --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
      grep -v '^[[:space:]<]' | sed 's/:.*//' | sort -u
  } >"$closure_file.tmp"
  mv "$closure_file.tmp" "$closure_file"
fi
declare -A allowed=()
while read -r p; do allowed["$p"]=1; done < <(tail -n +2 "$closure_file")

# --- the files the build used -------------------------------------------------------------
files="$build/package-check-files.txt"
{
  # Files and package folders the configure step found.
  sed -n -e 's/^[^#/][^:]*:\(FILEPATH\|PATH\)=\(\/.*\)$/\2/p' "$cache" | while read -r path; do
    if [ -f "$path" ]; then
      echo "$path"
    elif [ -d "$path" ]; then
      # A CMake package folder: its Config file names the package that provides it.
      find "$path" -maxdepth 1 \( -name '*Config.cmake' -o -name '*-config.cmake' \) -print
    fi
  done
  # Every header the compiler read.
  if [ -f "$build/.ninja_deps" ]; then
    ninja -C "$build" -t deps 2>/dev/null | sed -n 's/^    \(\/.*\)$/\1/p'
  fi
  # Libraries on the link lines: absolute paths, and -lNAME as the linker would find it.
  if [ -f "$build/build.ninja" ]; then
    sed -n 's/^  LINK_LIBRARIES = //p' "$build/build.ninja" | tr ' ' '\n' | sort -u | while read -r t; do
      case "$t" in
        /*) echo "$t" ;;
        -l*) f="$(${CXX:-c++} -print-file-name="lib${t#-l}.so")"; [ "${f#/}" != "$f" ] && echo "$f" ;;
      esac
    done
  fi
} | grep -v -e "^$build/" -e "^$root/" | sort -u >"$files"

# --- map them to packages -----------------------------------------------------------------
owner_of() { # a path as dpkg knows it: the path itself, its /usr-merged twin or its target
  local path="$1" alt
  for alt in "$path" "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
    dpkg -S "$alt" 2>/dev/null | grep -v '^diversion' | head -n1 | sed 's/[:,].*//' | grep . && return 0
  done
  return 1
}

declare -A first_file=()
declare -A package_of=()
# One dpkg call for all files; the few it cannot place are looked up one by one.
while IFS= read -r line; do
  pkgs="${line%%: /*}"; path="${line#*: }"
  package_of["$path"]="${pkgs%%,*}"
done < <(xargs -a "$files" -d '\n' dpkg -S 2>/dev/null | grep -v '^diversion' || true)

status=0
while IFS= read -r path; do
  pkg="${package_of[$path]:-}"
  [ -n "$pkg" ] || pkg="$(owner_of "$path" || true)"
  pkg="${pkg%%:*}"
  if [ -z "$pkg" ]; then
    echo "not from any Debian package: $path" >&2
    status=1
    continue
  fi
  if [ -z "${allowed[$pkg]:-}" ] && [ -z "${first_file[$pkg]:-}" ]; then first_file["$pkg"]="$path"; fi
done <"$files"

for pkg in $(printf '%s\n' "${!first_file[@]}" | sort); do
  echo "package $pkg is used by the build but neither listed in $(basename "$list") nor pulled in by a listed package (for instance ${first_file[$pkg]})" >&2
  status=1
done
[ $status -eq 0 ] && echo "every one of $(wc -l <"$files") system files the build uses comes from a listed package"
exit $status
