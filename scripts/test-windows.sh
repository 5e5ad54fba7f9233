#!/usr/bin/env bash
# Runs the Windows build's tests under wine: every test program in build-windows/tests, the
# Linux/Windows parity of norvane-invoke (needs build/ too), the installer's round trip and the
# signed update flow.
# One wine prefix inside build-windows/, one wine server for the whole run; every program starts
# through tests/windows/winrun.sh with a sandbox as its user folders. Prints a table; fails if
# anything fails. An argument runs only the parts whose names contain it (for example:
# scripts/test-windows.sh concurrent_writers).
set -uo pipefail
only=${1:-}
wanted() { [ -z "$only" ] || [[ "$1" == *"$only"* ]]; }
cd "$(dirname "$0")/.."
out=$(pwd)/build-windows
if [ ! -d "$out/tests" ]; then
  echo "build-windows/ has no tests: run scripts/build-windows.sh first" >&2
  exit 1
fi

export WINEPREFIX=$out/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
export WINEARCH=win64
logs=$out/test-logs
rm -rf "$logs" && mkdir -p "$logs"
sandbox=$(mktemp -d /tmp/norvane-wine-XXXXXX)

# One X screen of a known size for the whole run, before anything starts wine: its desktop
# keeps the display of the first program (the WebView2 shell test opens real windows).
for n in $(seq 90 140); do [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] || break; done
Xvfb ":$n" -screen 0 1280x900x24 -wr -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=:$n
for _ in $(seq 1 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the wine prefix"
  wineboot -i >"$logs/wineboot.log" 2>&1
  # Let every process of the first boot end and the registry reach the disk before the run's
  # own server starts.
  wineserver -w
fi
wineserver -p
trap 'wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; kill $xvfb 2>/dev/null; rm -rf "$sandbox"' EXIT

# Unix path -> the Z: drive form wine programs see.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

mkdir -p "$sandbox/Jörg/AppData/Local" "$sandbox/Jörg/AppData/Roaming"
export USERPROFILE=$(winpath "$sandbox/Jörg")
export LOCALAPPDATA=$(winpath "$sandbox/Jörg/AppData/Local")
export APPDATA=$(winpath "$sandbox/Jörg/AppData/Roaming")
export NORVANE_TEST_TEXT="Jörg 李"
# wine overwrites those three with the prefix's own folders for every program started from Unix,
# so every program of the run starts through tests/windows/winrun.sh, which sets them inside
# the Windows process tree, where wine leaves them alone.
export NORVANE_SANDBOX_USERPROFILE=$USERPROFILE NORVANE_SANDBOX_LOCALAPPDATA=$LOCALAPPDATA \
  NORVANE_SANDBOX_APPDATA=$APPDATA
export NORVANE_SANDBOX_LAUNCHER=$out/tests/run_in_sandbox.exe
winrun=$(pwd)/tests/windows/winrun.sh
[ -f "$NORVANE_SANDBOX_LAUNCHER" ] || { echo "not built: $NORVANE_SANDBOX_LAUNCHER" >&2; exit 1; }
# The session's own start (wineboot) runs with the first program: let it end before the tests.
"$winrun" cmd /c exit >/dev/null 2>&1
booting() { # a wineboot of this prefix still runs (other prefixes on the machine do not count)
  local pid
  for pid in $(pgrep -f 'wineboot.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}
for _ in $(seq 1 300); do booting || break; sleep 0.1; done
# cmd prints in the console's code page: compare the ASCII sandbox name only.
seen=$("$winrun" cmd /c 'echo %USERPROFILE%^|%APPDATA%^|%LOCALAPPDATA%' 2>/dev/null | tr -d '\r')
sandbox_name=$(basename "$sandbox")
if [ "$(grep -o "$sandbox_name" <<<"$seen" | wc -l)" -ne 3 ]; then
  echo "programs started through winrun.sh do not get the sandbox's user folders: $seen" >&2
  exit 1
fi

results=()
status=0
record() { # name, result, detail, seconds
  results+=("$(printf '%-34s %-5s %8ss  %s' "$1" "$2" "$4" "$3")")
  [ "$2" = "pass" ] || status=1
}

for program in "$out"/tests/*_test.exe; do
  [ -e "$program" ] || continue
  name=$(basename "$program" .exe)
  wanted "$name" || continue
  start=$SECONDS
  (cd "$out/tests" && timeout 600 "$winrun" "$program" --gtest_color=no) >"$logs/$name.log" 2>&1
  rc=$?
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$logs/$name.log")
  failed=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) test.*/\1/p' "$logs/$name.log")
  skipped=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) test.*/\1/p' "$logs/$name.log")
  if [ $rc -eq 0 ] && [ -n "$passed" ]; then
    record "$name" pass "$passed tests${skipped:+, $skipped skipped (Linux-only or no JVM)}" $((SECONDS - start))
  else
    record "$name" FAIL "exit $rc, ${failed:-?} failed (build-windows/test-logs/$name.log)" $((SECONDS - start))
    grep -E '^\[  FAILED  \]|Failure|error' "$logs/$name.log" | head -20 >&2
  fi
done

start=$SECONDS
if ! wanted parity; then :
elif tests/windows/parity.sh "$(pwd)" "$out" "$sandbox" >"$logs/parity.log" 2>&1; then
  record parity pass "$(tail -1 "$logs/parity.log")" $((SECONDS - start))
else
  record parity FAIL "$(tail -1 "$logs/parity.log") (build-windows/test-logs/parity.log)" $((SECONDS - start))
  grep '^FAIL' "$logs/parity.log" >&2
fi

start=$SECONDS
if [ -f "$out/webview2-test/WebView2Loader.dll" ] && wanted webview2-shell; then
  if tests/windows/webview2_test.sh "$out" "$sandbox" >"$logs/webview2.log" 2>&1; then
    record webview2-shell pass "$(tail -1 "$logs/webview2.log")" $((SECONDS - start))
  else
    record webview2-shell FAIL "$(tail -1 "$logs/webview2.log") (build-windows/test-logs/webview2.log)" $((SECONDS - start))
    grep '^FAIL' "$logs/webview2.log" >&2
  fi
fi

start=$SECONDS
if ! wanted installer; then :
elif tests/windows/installer_test.sh "$out" "$sandbox" >"$logs/installer.log" 2>&1; then
  record installer pass "$(tail -1 "$logs/installer.log")" $((SECONDS - start))
else
  record installer FAIL "$(tail -1 "$logs/installer.log") (build-windows/test-logs/installer.log)" $((SECONDS - start))
  grep '^FAIL' "$logs/installer.log" >&2
fi

start=$SECONDS
if ! wanted update-flow; then :
elif tests/windows/update_flow.sh "$out" "$sandbox" >"$logs/update-flow.log" 2>&1; then
  record update-flow pass "$(tail -1 "$logs/update-flow.log")" $((SECONDS - start))
else
  record update-flow FAIL "$(tail -1 "$logs/update-flow.log") (build-windows/test-logs/update-flow.log)" $((SECONDS - start))
  grep '^FAIL' "$logs/update-flow.log" >&2
fi

echo
echo "Windows tests under wine ($(wine --version 2>/dev/null))"
printf '%s\n' "${results[@]}"
exit $status
