#!/usr/bin/env bash
# Starts the demo from a built tree: ./quorix demo runs this after building.
set -euo pipefail
BUILD="$1"; shift
echo "The panel is not built yet. What is available now:"
echo
echo "\$ qz date sumafecha 1 m 2024-01-31"
"$BUILD/apps/qz/qz" date sumafecha 1 m 2024-01-31 || true
