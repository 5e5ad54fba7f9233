#!/usr/bin/env bash
# Prints the shell benchmark's figures: bench/shell/run.sh [rounds=8]. Needs a build in
# $NORVANE_BUILD (default build/) with bench/blank_window and tests/e2e/norvane-e2e.
set -euo pipefail
cd "$(dirname "$0")/../.."
export NORVANE_BUILD="${NORVANE_BUILD:-build}"
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  node bench/shell/shell-bench.js "$0"
  status=$?
  kill $wm 2>/dev/null
  exit $status' "${1:-8}"
