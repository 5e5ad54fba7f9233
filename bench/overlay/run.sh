#!/usr/bin/env bash
# Prints the overlay's Tab figures: bench/overlay/run.sh [rounds=20]. Needs build/norvane.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NORVANE_BUILD="${NORVANE_BUILD:-build}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  node bench/overlay/tab-bench.js "$0"
  status=$?
  kill $wm 2>/dev/null
  exit $status' "${1:-20}"
