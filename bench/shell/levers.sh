#!/usr/bin/env bash
# Start-up and memory of app builds beside the bare WebKitGTK window, interleaved:
#   bench/shell/levers.sh [rounds=8] NAME=BINARY[,VAR=VALUE...] ...
# Needs bench/blank_window in $NORVANE_BUILD (default build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NORVANE_BUILD="${NORVANE_BUILD:-build}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  node bench/shell/levers-bench.js "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status' sh "$@"
