#!/usr/bin/env bash
# Sets everything up, builds and runs every test: backend (CTest), pages (browser), real app (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
status=0
# Quick checks first (a failure is reported, the tests still run): include layers, C++ format
# (NORVANE_CHECK_FORMAT=0 skips it), lint of the pages and the JavaScript tests.
scripts/check-layers.sh || status=1
if [ "${NORVANE_CHECK_FORMAT:-1}" = 1 ]; then scripts/check-format.sh || status=1; fi
npm run --silent lint || status=1
scripts/build.sh
(cd build && ctest --output-on-failure -j2 --timeout 600) || status=1
if [ -f package.json ] && [ -d tests/ui ]; then
  npm run --silent test:ui || status=1
fi
if [ -x tests/e2e/run.sh ]; then
  tests/e2e/run.sh || status=1
fi
# The Windows build and its tests under wine (NORVANE_WINDOWS=0 leaves them out).
if [ "${NORVANE_WINDOWS:-1}" != 0 ]; then
  if scripts/build-windows.sh; then
    scripts/test-windows.sh || status=1
  else
    status=1
  fi
fi
exit $status
