#!/usr/bin/env bash
# Builds the Windows side into build-windows/ (after scripts/deps.sh): the dependencies once,
# then the programs with resources/ beside them, then the installer build-windows/norvane-setup.exe.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=$root/build-windows
scripts/windows-deps.sh "$out/deps"

. scripts/compiler-cache.sh
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DNORVANE_WINDOWS_DEPS="$out/deps" \
  -DNORVANE_SHELL=ON "${cache_launcher[@]}" >/dev/null

# The app (norvane.exe) and norvane-invoke.exe with resources/ (both jars) beside it, every area's test
# programs and the probes they start, the shell's portable tests; the WebView2 backend, with the SDK's WebView2Loader.dll
# copied beside the programs at configure time; and, in webview2-test/ (never shipped), the
# stand-in runtime the test runs norvane.exe against.
targets=(norvane norvane-invoke norvane_agent_jar norvane_forge_jar backend_tests shell_tests
         norvane_shell_webview2 webview2_stand_in)
cmake --build "$out" -j"${NORVANE_JOBS:-2}" --target "${targets[@]}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
publisher=$(sed -n 's/^NORVANE_PUBLISHER:STRING=//p' "$out/CMakeCache.txt")
makensis -V2 -DBUILD="$out" -DVERSION="$version" -DPUBLISHER="$publisher" \
  -DOUTFILE="$out/norvane-setup.exe" \
  installer/norvane.nsi
echo "built $out/norvane-setup.exe"
