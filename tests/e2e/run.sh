#!/usr/bin/env bash
# End-to-end tests: the real app in a real X server (Xvfb) with a window manager (openbox),
# driven by the X tools and WebKitWebDriver. Uses the build in $NORVANE_BUILD (default build/).
set -euo pipefail
cd "$(dirname "$0")/../.."
export NORVANE_BUILD="${NORVANE_BUILD:-build}"
for program in "$NORVANE_BUILD/norvane" "$NORVANE_BUILD/tests/e2e/norvane-e2e"; do
  if [ ! -x "$program" ]; then
    echo "e2e: $program is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
done
for tool in xvfb-run openbox xdotool wmctrl xwininfo xprop WebKitWebDriver node flock; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing; run scripts/deps.sh" >&2; exit 1; }
done
# One test at a time: they share the screen and its focus. Arguments pick test files.
if [ $# -eq 0 ]; then set -- tests/e2e/*.test.js; fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  node --test --test-concurrency=1 "$@"
  status=$?
  kill $wm 2>/dev/null
  exit $status' sh "$@"
