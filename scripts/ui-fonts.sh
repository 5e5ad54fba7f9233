#!/bin/sh
# Copies the pixel font shipped by npm into ui/fonts/ under the names the pages load.
# Run after `npm ci` (npm runs it as postinstall).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
pkg="$root/node_modules/@expo-google-fonts/vt323"
src="$pkg/400Regular/VT323_400Regular.ttf"
lic="$pkg/LICENSE_FONT"
if [ ! -f "$src" ] || [ ! -f "$lic" ]; then
  echo "ui-fonts: $pkg is missing; run npm ci at the repository root first" >&2
  exit 1
fi
mkdir -p "$root/ui/fonts"
# The font has one weight; the bold face is the same file (the browser emboldens it).
for name in Monocraft.ttf Monocraft-Bold.ttf; do
  cp "$src" "$root/ui/fonts/$name.tmp" && mv "$root/ui/fonts/$name.tmp" "$root/ui/fonts/$name"
done
cp "$lic" "$root/ui/fonts/Monocraft-OFL.txt.tmp" && mv "$root/ui/fonts/Monocraft-OFL.txt.tmp" "$root/ui/fonts/Monocraft-OFL.txt"
