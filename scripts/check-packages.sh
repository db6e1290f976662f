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

key="$( (cat "$list"; stat -c '%Y %s' /var/lib/dpkg/status) | sha256sum | cut -d' ' -f1)"
closure_file="$build/package-closure-${key:0:16}.txt"
if [ ! -f "$closure_file" ]; then
  mapfile -t roots < <(listed; dpkg-query -W -f='${Package} ${Essential}\n' | awk '$2 == "yes" {print $1}')
  # `apt-cache depends --recurse` prints every package of the closure at the start of a line,
  # its dependencies indented below it; virtual names come in angle brackets.
  {
    echo "$key"
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
      --no-breaks --no-replaces --no-enhances "${roots[@]}" 2>/dev/null |
      grep -v '^[[:space:]<]' | sed 's/:.*//' | sort -u
  } >"$closure_file.$$"
  mv "$closure_file.$$" "$closure_file"
fi
declare -A allowed=()
while read -r p; do allowed["$p"]=1; done < <(tail -n +2 "$closure_file")

# --- the files the build used -------------------------------------------------------------
files="$build/package-check-files.$$.txt"
trap 'rm -f "$files"' EXIT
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
declare -A package_of=()
map_paths() { # one dpkg call for every path on standard input
  local line pkgs path
  while IFS= read -r line; do
    pkgs="${line%%: /*}"; path="${line#*: }"
    package_of["$path"]="${pkgs%%,*}"
  done < <(xargs -d '\n' dpkg -S 2>/dev/null | grep -v '^diversion' || true)
}
map_paths <"$files"
# Paths dpkg does not know as such: their /usr-merged twin or the file a link points to.
declare -A twin_of=()
while IFS= read -r path; do
  [ -n "${package_of[$path]:-}" ] && continue
  for alt in "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
    [ "$alt" != "$path" ] && [ -z "${twin_of[$alt]:-}" ] && twin_of["$alt"]="$path"
  done
done <"$files"
if [ ${#twin_of[@]} -gt 0 ]; then
  map_paths < <(printf '%s\n' "${!twin_of[@]}")
  for alt in "${!twin_of[@]}"; do
    orig="${twin_of[$alt]}"
    [ -n "${package_of[$alt]:-}" ] && [ -z "${package_of[$orig]:-}" ] && package_of["$orig"]="${package_of[$alt]}"
  done
fi

declare -A first_file=()
status=0
while IFS= read -r path; do
  pkg="${package_of[$path]:-}"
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
