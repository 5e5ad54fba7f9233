#!/usr/bin/env bash
# Configures and builds into build/: norvane, norvane-invoke and resources/ side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/compiler-cache.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${cache_launcher[@]}" "$@" >/dev/null
cmake --build build -j2
