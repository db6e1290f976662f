#!/usr/bin/env bash
# Checks that every tracked C++ source is formatted as .clang-format says; lists the files that
# are not and exits with status 1. scripts/format.sh formats them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
CLANG_FORMAT="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if git ls-files -z '*.cpp' '*.h' |
    xargs -0 -r -P "$(nproc)" -n 16 "$CLANG_FORMAT" --dry-run --Werror --style=file 2>"$log"; then
  echo "every C++ source is formatted"
else
  grep -o '^[^:]*\.\(cpp\|h\):' "$log" | sort -u | sed 's/:$//' >&2
  echo "these files are not formatted; run scripts/format.sh" >&2
  exit 1
fi
