#!/usr/bin/env bash
# Sets everything up, builds and starts Norvane.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/norvane "$@"
