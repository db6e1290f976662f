#!/usr/bin/env bash
# Formats every tracked C++ source of the repository with .clang-format, in place.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
CLANG_FORMAT="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}"
git ls-files -z '*.cpp' '*.h' | xargs -0 -r -P "$(nproc)" -n 16 "$CLANG_FORMAT" -i --style=file
