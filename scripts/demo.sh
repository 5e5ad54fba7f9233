#!/usr/bin/env bash
# Demo mode for newcomers: Norvane with every page filled, without the maker's stats service
# or a Minecraft install. Builds a demo build folder (build-demo) whose service addresses point
# at local stand-ins (scripts/demo/services.js) on 127.0.0.1, writes the mod's sample lobby and
# games files into a sandbox user folder, and starts the app there. Nothing of this is part of
# the shipped app. See README "Demo mode".
#
#   scripts/demo.sh                     build and start the demo app on this display
#   scripts/demo.sh --screenshots DIR   in a virtual X server: pictures of Home, Live lobby
#                                       and Games into DIR, then stop
set -euo pipefail
cd "$(dirname "$0")/.."
port="${NORVANE_DEMO_PORT:-47613}"
origin="http://127.0.0.1:$port"
demo=build-demo
shots=""
if [ "${1:-}" = "--screenshots" ]; then
  shots="$(mkdir -p "${2:?--screenshots needs a folder}" && cd "$2" && pwd)"
elif [ $# -gt 0 ]; then
  echo "usage: scripts/demo.sh [--screenshots DIR]" >&2
  exit 2
fi
for tool in cmake ninja node minisign; do
  command -v "$tool" >/dev/null || { echo "demo: $tool is missing; run scripts/deps.sh" >&2; exit 1; }
done
if ! node -e "require('net').createServer().listen($port, '127.0.0.1', function () { this.close(); })" 2>/dev/null; then
  echo "demo: 127.0.0.1:$port is taken; pick another with NORVANE_DEMO_PORT" >&2
  exit 1
fi

# A key of the demo's own, so the update check reads the stand-in feed ("up to date").
mkdir -p "$demo/key"
[ -f "$demo/key/k.pub" ] || minisign -G -W -f -p "$demo/key/k.pub" -s "$demo/key/k.key" >/dev/null
. scripts/compiler-cache.sh
cmake -S . -B "$demo" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVANE_TESTS=OFF "${cache_launcher[@]}" \
  -DNORVANE_STATS_URL="$origin" -DNORVANE_MOJANG_URL="$origin" -DNORVANE_AVATAR_URL="$origin" \
  -DNORVANE_UPDATE_URL="$origin" -DNORVANE_UPDATE_PUBKEY="$(base64 -w0 "$demo/key/k.pub")" >/dev/null
cmake --build "$demo" -j2 --target norvane norvane-invoke

# A fresh sandbox user each run: the app's data folder, settings and page storage live there.
sandbox="$(cd "$demo" && pwd)/sandbox"
rm -rf "$sandbox"
mkdir -p "$sandbox/run" && chmod 700 "$sandbox/run"
export HOME="$sandbox" LOCALAPPDATA="$sandbox/local" APPDATA="$sandbox/roaming" USERPROFILE="$sandbox" \
  XDG_RUNTIME_DIR="$sandbox/run" XDG_DATA_HOME="$sandbox/local" XDG_CONFIG_HOME="$sandbox/config" \
  XDG_CACHE_HOME="$sandbox/cache"

# The Badlion overlay on, following the stand-in game's log (Tab held over a window titled
# "Minecraft" shows it; on X11 only).
mkdir -p "$LOCALAPPDATA/Norvane"
printf '{"overlay":true}\n' >"$LOCALAPPDATA/Norvane/app.json"
node scripts/demo/services.js "$port" "$LOCALAPPDATA/Norvane" \
  "$APPDATA/.minecraft/logs/blclient/minecraft/latest.log" &
services=$!
trap 'kill $services 2>/dev/null || true' EXIT
sleep 1

if [ -z "$shots" ]; then
  "$demo/norvane"
  exit 0
fi

# Screenshots: the app in Xvfb with a window manager, its rail clicked page by page.
for tool in xvfb-run openbox xdotool xwininfo import; do
  command -v "$tool" >/dev/null || { echo "demo: $tool is missing; run scripts/deps.sh" >&2; exit 1; }
done
export WEBKIT_DISABLE_DMABUF_RENDERER=1
xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  app="$1"; shots="$2"
  openbox >/dev/null 2>&1 &
  sleep 1
  setsid "$app" >/dev/null 2>&1 &
  pid=$!
  # The main window, "Norvane", once it is shown (the search ignores case, and the toolkit'"'"'s
  # hidden leader window is "norvane").
  window=""
  end=$(( $(date +%s) + 120 ))
  while [ -z "$window" ] && [ "$(date +%s)" -lt "$end" ]; do
    for id in $(xdotool search --all --pid "$pid" --name "^Norvane\$" 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Norvane" ] || continue
      xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && window="$id"
    done
    [ -n "$window" ] || sleep 0.2
  done
  [ -n "$window" ] || { echo "demo: the window did not open" >&2; kill -- -"$pid"; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null || true
  # Positions in the window as it first opens (820 x 720).
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "$3"; }
  shot() { import -window "$window" "$shots/$1.png"; echo "demo: $shots/$1.png"; }
  # The first-start tutorial comes up over Home once the page has settled: skip it.
  sleep 8
  click 661 655 3
  shot home
  click 80 203 4; shot live
  click 80 242 4; shot games
  kill -- -"$pid" 2>/dev/null
  true' sh "$demo/norvane" "$shots"
