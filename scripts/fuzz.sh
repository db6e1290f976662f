#!/usr/bin/env bash
# Runs every libFuzzer target of BUILD_DIR from its seed corpus in fuzz/corpus/<target>/ for
# QUORIX_FUZZ_SECONDS seconds each (default 600). New inputs go to BUILD_DIR/fuzz-corpus/, so the
# repository keeps only the small seed corpus. Extra arguments are passed to libFuzzer.
set -euo pipefail
BUILD="${1:?usage: scripts/fuzz.sh BUILD_DIR [libFuzzer options]}"
shift
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${QUORIX_FUZZ_SECONDS:-600}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

for target in math_parser condition_reader qqb_file; do
  binary="$BUILD/fuzz/fuzz_$target"
  work="$BUILD/fuzz-corpus/$target"
  mkdir -p "$work" "$BUILD/fuzz-artifacts"
  echo "==> fuzz_$target for ${SECONDS_EACH}s" >&2
  "$binary" "$work" "$ROOT/fuzz/corpus/$target" \
    -dict="$ROOT/fuzz/$target.dict" \
    -max_total_time="$SECONDS_EACH" \
    -max_len=4096 \
    -artifact_prefix="$BUILD/fuzz-artifacts/" \
    -print_final_stats=1 "$@"
done
