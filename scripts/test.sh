#!/usr/bin/env bash
# Sets everything up, builds and runs every test: backend (CTest), pages (browser), real app (Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
times=()
stage() { # name, command...: runs one stage, notes its time, and fails the run if it fails
  local name=$1 start=$SECONDS; shift
  "$@" || { status=1; name="$name (FAILED)"; }
  times+=("$(printf '%-22s %5ss' "$name" $((SECONDS - start)))")
}
report() {
  echo
  echo "stage times"
  printf '  %s\n' "${times[@]}"
}
trap report EXIT
stage set-up scripts/deps.sh
[ $status -eq 0 ] || exit 1
# Quick checks first (a failure is reported, the tests still run): include layers, C++ format
# (NORVANE_CHECK_FORMAT=0 skips it), lint of the pages and the JavaScript tests.
stage check-layers scripts/check-layers.sh
if [ "${NORVANE_CHECK_FORMAT:-1}" = 1 ]; then stage check-format scripts/check-format.sh; fi
stage lint npm run --silent lint
stage linux-build scripts/build.sh
[ ${#times[@]} -gt 0 ] && [[ "${times[-1]}" != *FAILED* ]] || exit 1
stage check-makefiles scripts/check-makefiles.sh
stage ctest bash -c 'cd build && ctest --output-on-failure -j2 --timeout 600'
if [ -f package.json ] && [ -d tests/ui ]; then
  stage pages npm run --silent test:ui
fi
if [ -x tests/e2e/run.sh ]; then
  stage end-to-end tests/e2e/run.sh
fi
# The Windows build and its tests under wine (NORVANE_WINDOWS=0 leaves them out).
if [ "${NORVANE_WINDOWS:-1}" != 0 ]; then
  stage windows-deps scripts/windows-deps.sh build-windows/deps
  stage windows-build scripts/build-windows.sh
  if [[ "${times[-1]}" != *FAILED* ]]; then
    stage wine scripts/test-windows.sh
  fi
fi
exit $status
