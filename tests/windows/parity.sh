#!/usr/bin/env bash
# The Linux build and the Windows build under wine answer the same commands for a user named
# "Jörg" with a Lunar settings file holding "李", and write the same bytes. The only difference
# allowed is where the sandbox is (a Unix path against its Z: drive form): both are replaced by
# one token before comparing. Run by scripts/test-windows.sh (wine server and sandbox set).
set -uo pipefail
root=$1            # repository
out=$2             # build-windows
win_sandbox=$3     # holds Jörg/, the user folders every program started through winrun.sh gets
linux_invoke=$root/build/norvane-invoke
wine=/usr/lib/wine/wine64
winrun=$(cd "$(dirname "$0")" && pwd)/winrun.sh  # every program with the sandbox's user folders
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
[ -x "$linux_invoke" ] || { echo "no Linux build: $linux_invoke (run scripts/build.sh)"; exit 1; }

linux_sandbox=$(mktemp -d /tmp/norvane-parity-XXXXXX)
trap 'rm -rf "$linux_sandbox"' EXIT

seed() { # user folder: a Lunar install and an app setting, both non-ASCII
  rm -rf "$1" && mkdir -p "$1/AppData/Local" "$1/AppData/Roaming" "$1/.lunarclient/settings"
  printf '{\n  "settings": {\n    "jvmArgs": "-Xmx3G -Dplayer=李"\n  },\n  "name": "Jörg"\n}\n' \
    >"$1/.lunarclient/settings/launcher.json"
  # A setting of the app's own, for the backup to hold.
  mkdir -p "$1/AppData/Local/Norvane"
  printf '{"theme":"Jörg 李"}\n' >"$1/AppData/Local/Norvane/appearance.json"
}
seed "$linux_sandbox/Jörg"
seed "$win_sandbox/Jörg"

# Every place a sandbox path can appear, in either form, becomes one token; so do times in
# seconds (backup names and contents), since the two runs are not in the same second.
normalise() { # sandbox (Unix form)
  local z="Z:${1//\//\\}"
  # JSON-escaped, plain, forward-slash Windows forms, then the Unix one; then the escaped
  # separators Windows paths keep after the sandbox.
  S1="${z//\\/\\\\}" S2="$z" S3="Z:$1" S4="$1" perl -pe \
    's/\Q$ENV{S1}\E/<sandbox>/g; s/\Q$ENV{S2}\E/<sandbox>/g; s/\Q$ENV{S3}\E/<sandbox>/g;
     s/\Q$ENV{S4}\E/<sandbox>/g; s/\\\\/\//g; s/\b1[0-9]{9}\b/<time>/g'
}

commands=(
  'status'
  'set_key {"provider":"urchin","key":"Jorg_0123-abcd"}'
  'lunar_enable'
  'backup_create'
  'setup_check'
)
run_all() { # side
  local side=$1 sandbox=$linux_sandbox
  [ "$side" = linux ] || sandbox=$win_sandbox
  for line in "${commands[@]}"; do
    local name=${line%% *} args=""
    [ "$line" != "$name" ] && args=${line#* }
    if [ "$side" = linux ]; then
      LOCALAPPDATA="$sandbox/Jörg/AppData/Local" APPDATA="$sandbox/Jörg/AppData/Roaming" \
        USERPROFILE="$sandbox/Jörg" "$linux_invoke" "$name" ${args:+"$args"} 2>/dev/null
    else
      (cd "$out" && "$winrun" "$out/norvane-invoke.exe" "$name" ${args:+"$args"} 2>/dev/null)
    fi
    echo "exit $?"
  done | normalise "$sandbox"
}

linux_answers=$(run_all linux)
windows_answers=$(run_all windows)
echo "$windows_answers" | od -c | grep -q '\\r' && crlf=1 || crlf=0
check "answers end lines with a plain \\n" test $crlf -eq 0
echo "$linux_answers"
check "answers match" test "$linux_answers" = "$windows_answers"
[ "$linux_answers" = "$windows_answers" ] ||
  diff <(echo "$linux_answers") <(echo "$windows_answers") | head -20
check "every command answered (exit 0)" test "$(grep -c '^exit 0$' <<<"$linux_answers")" -eq ${#commands[@]}

# The files written: names (backup times masked) and contents.
listing() { (cd "$1" && find . -type f | sed -E 's/[0-9]{9,}/<time>/g' | sort); }
check "same files written" test "$(listing "$linux_sandbox/Jörg")" = "$(listing "$win_sandbox/Jörg")"
[ "$(listing "$linux_sandbox/Jörg")" = "$(listing "$win_sandbox/Jörg")" ] ||
  diff <(listing "$linux_sandbox/Jörg") <(listing "$win_sandbox/Jörg")
for file in $(cd "$linux_sandbox/Jörg" && find . -type f | sort); do
  other=$(cd "$win_sandbox/Jörg" && find . -type f -path "$(sed -E 's/[0-9]{9,}/*/g' <<<"$file")" | head -1)
  [ -n "$other" ] || continue
  check "same bytes: $(sed -E 's/[0-9]{9,}/<time>/g' <<<"$file")" \
    cmp -s <(normalise "$linux_sandbox" <"$linux_sandbox/Jörg/$file") \
    <(normalise "$win_sandbox" <"$win_sandbox/Jörg/$other")
done

if [ $failures -eq 0 ]; then echo "Linux and Windows answers and files match"; else echo "$failures checks failed"; fi
[ $failures -eq 0 ]
