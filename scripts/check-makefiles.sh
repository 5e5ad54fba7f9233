#!/usr/bin/env bash
# The build's own rules (icons, jars, embedded pages, the command list) under CMake's default
# generator, Unix Makefiles: Make, unlike Ninja, creates no output folder by itself, so a rule
# that only works under Ninja fails here. Cheap: nothing is compiled; the command list is
# written by the norvane-commands of the Ninja build in build/ (run scripts/build.sh first).
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(pwd)/build/tools/norvane-commands
[ -x "$tool" ] || { echo "check-makefiles: $tool is missing (run scripts/build.sh first)" >&2; exit 1; }
dir=build-make-check
rm -rf "$dir" && mkdir "$dir"
log=$dir/check.log
cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DNORVANE_COMMANDS_TOOL="$tool" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
targets=(norvane_icons norvane_agent_jar norvane_forge_jar shell_embedded command_list)
if ! cmake --build "$dir" -j2 --target "${targets[@]}" >>"$log" 2>&1; then
  grep -iE 'error|no such' "$log" | head -20 >&2
  echo "check-makefiles: the build's rules fail under Unix Makefiles ($log)" >&2
  exit 1
fi
for f in commands.json resources/norvane-agent.jar resources/norvane-forge.jar; do
  [ -s "$dir/$f" ] || { echo "check-makefiles: $dir/$f was not made" >&2; exit 1; }
done
rm -rf "$dir"
echo "the build's rules work under Unix Makefiles"
