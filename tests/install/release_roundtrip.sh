#!/usr/bin/env bash
# The release round trip: an installed 1.0.0 finds 1.0.1, released by scripts/release.sh into
# a feed served on 127.0.0.1, installs it through install_update and is 1.0.1 afterwards.
# One build folder of its own is configured as 1.0.0, installed, then reconfigured as 1.0.1,
# so the second build only recompiles what the version reaches. With the main build's compiler
# cache (scripts/compiler-cache.sh) the first one compiles only what the version, the feed's
# address and its key reach too: the rest comes from the main build's objects.
# Usage: release_roundtrip.sh SOURCE_DIR BUILD_DIR [COMPILER_LAUNCHER]
set -euo pipefail
src="$(cd "$1" && pwd)"
mkdir -p "$2"
tb="$(cd "$2" && pwd)"
launcher="${3:-}"
if [ -n "$launcher" ]; then export CCACHE_BASEDIR="$src"; . "$src/scripts/compiler-cache.sh"; fi
. "$(dirname "$0")/checks.sh"
need minisign python3 tar cmake ninja pgrep

# The maker's key pair, made once for this build folder.
keys="$tb/keys"
if [ ! -f "$keys/k.key" ]; then
  mkdir -p "$keys"
  minisign -G -W -f -p "$keys/k.pub" -s "$keys/k.key" >/dev/null
fi
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
run="$(mktemp -d)"
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT

build_version() {
  local extra=()
  [ -n "$launcher" ] && extra+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" "-DCMAKE_C_COMPILER_LAUNCHER=$launcher")
  cmake -S "$src" -B "$tb" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVANE_TESTS=OFF \
    -DNORVANE_VERSION="$1" -DNORVANE_UPDATE_URL="http://127.0.0.1:$port" \
    -DNORVANE_UPDATE_PUBKEY="$(base64 -w0 "$keys/k.pub")" "${extra[@]}" >/dev/null
  cmake --build "$tb" -j2 --target norvane norvane-invoke norvane-release-check norvane_icons >/dev/null
}

# The player's per-user install of 1.0.0.
build_version 1.0.0
prefix="$run/prefix"
cmake --install "$tb" --prefix "$prefix" >/dev/null
app="$prefix/lib/norvane"

# The maker releases 1.0.1.
build_version 1.0.1
feed="$run/feed"
"$src/scripts/release.sh" --build "$tb" --key "$keys/k.key" --out "$feed" \
  --notes "Faster tab." --windows "$run/no-windows-build"
latest="$feed/update/stable/latest.json"
field() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(eval("d" + sys.argv[2]))' "$latest" "$1"; }
check "the feed offers 1.0.1 with its notes" test "$(field '["version"]') $(field '["notes"]')" = "1.0.1 Faster tab."
check "the feed has a publication date" test -n "$(field '["pub_date"]')"
check "the package sits beside the feed" \
  test "$(field '["platforms"]["linux-x86_64"]["url"]')" = "http://127.0.0.1:$port/update/stable/norvane-1.0.1-linux.tar.gz"
check "the package's signature is there" test -f "$feed/update/stable/norvane-1.0.1-linux.tar.gz.minisig"

# Releasing the same version again is refused and leaves the feed alone.
before="$(cat "$latest")"
if "$src/scripts/release.sh" --build "$tb" --key "$keys/k.key" --out "$feed" --notes "Again." \
  --windows "$run/no-windows-build" 2>"$run/err"; then
  check "the same version cannot be released twice" false
else
  check "the same version cannot be released twice" grep -q "refusing to publish 1.0.1 over 1.0.1" "$run/err"
fi
check "the refused release left the feed as it was" test "$(cat "$latest")" = "$before"

# A package signed by another key never reaches the feed.
other="$run/other"
mkdir -p "$other"
minisign -G -W -f -p "$other/k.pub" -s "$other/k.key" >/dev/null
if "$src/scripts/release.sh" --build "$tb" --key "$other/k.key" --out "$run/feed2" --notes "x" \
  --windows "$run/no-windows-build" 2>"$run/err"; then
  check "a package the app would refuse is not published" false
else
  check "a package the app would refuse is not published" test ! -e "$run/feed2/update/stable/latest.json"
fi

# The Windows installer of the same build: Authenticode signatures, time stamps, refusals.
check "the Windows release is signed and time-stamped, or refused" "$(dirname "$0")/release_windows.sh" "$src" "$tb"

# Serve the folder on loopback, as the download server would.
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$feed" >/dev/null 2>&1 &
server=$!
for _ in $(seq 1 100); do
  python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$port" 2>/dev/null && break
  sleep 0.1
done

# The installed 1.0.0 sees the release and updates itself.
export HOME="$run/home" LOCALAPPDATA="$run/home/local" APPDATA="$run/home/roaming" XDG_RUNTIME_DIR="$run/home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
check "1.0.0 finds 1.0.1" test "$("$app/norvane-invoke" check_update)" = '{"version":"1.0.1","notes":"Faster tab."}'
set +e
"$app/norvane-invoke" install_update >"$run/out"; status=$?
set -e
# A good install restarts the app instead of answering.
check "install_update installs and restarts (status $status, said: $(cat "$run/out"))" test "$status:$(cat "$run/out")" = "0:"
check "nothing is left beside the app folder" test "$(ls -A "$prefix/lib")" = "norvane"
# The restarted app checks the feed once more: wait for it before reading the version.
for _ in $(seq 1 100); do
  pgrep -f "^$app/norvane-invoke install_update" >/dev/null || break
  sleep 0.1
done
check "the updated app is up to date" test "$("$app/norvane-invoke" check_update)" = "null"
# Its crash report names the version that runs.
set +e
"$app/norvane-invoke" crash_test >/dev/null 2>&1
set -e
check "the updated app runs as 1.0.1" grep -q "^Norvane app 1.0.1$" "$LOCALAPPDATA/Norvane/crash/last.txt"
check "the launcher still leads to the updated app" test -x "$prefix/bin/norvane"

[ "$fails" -eq 0 ]
