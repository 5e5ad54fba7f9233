#!/usr/bin/env bash
# Runs a Windows program under wine with the test sandbox's user folders:
#   winrun.sh PROGRAM [ARGUMENTS...]    (PROGRAM: a Unix path, or a name wine finds itself)
# wine rewrites USERPROFILE, APPDATA and LOCALAPPDATA from its registry for every program started
# from Unix; run_in_sandbox.exe sets them inside the Windows process tree instead, from the
# NORVANE_SANDBOX_* variables scripts/test-windows.sh exports, so every program, and everything it
# starts, sees the sandbox however new the prefix is.
set -u
program=${1:?usage: winrun.sh PROGRAM [ARGUMENTS...]}
shift
if [[ $program == /* ]]; then program="Z:${program//\//\\}"; fi
exec /usr/lib/wine/wine64 "$NORVANE_SANDBOX_LAUNCHER" "$program" "$@"
