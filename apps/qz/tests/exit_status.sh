#!/bin/sh
# usage: exit_status.sh STATUS COMMAND [ARGS...]
# Runs the command and fails, saying so, when it ends with any other exit status (a crash
# included); its output is left for the test's regular expression.
expected=$1
shift
"$@"
status=$?
if [ "$status" != "$expected" ]; then
  echo "exit status $status, expected $expected" >&2
  exit 1
fi
exit 0
