#!/bin/sh
# Runs the mail tests and looks for their mailbox passwords in everything they print: nothing
# the tests show, log or report may carry one. Usage: no_password_in_output.sh TEST-BINARY...
set -u
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
for binary in "$@"; do
  "$binary" --gtest_filter='*Smtp*:*NotesMail*' >"$out" 2>&1 || { echo "$binary failed"; cat "$out"; status=1; }
  # A filter that matches nothing would pass without looking at any mail.
  if ! grep -E -q '^\[  PASSED  \] [1-9][0-9]* test' "$out"; then
    echo "$binary ran no mail test"
    status=1
  fi
  for secret in 'Clave-Buzón-7d1f' 'Buzón-Ana-5e2c91'; do
    if grep -F -q -- "$secret" "$out"; then
      echo "$binary printed a mailbox password"
      status=1
    fi
  done
done
exit $status
