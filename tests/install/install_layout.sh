#!/usr/bin/env bash
# Installs the built app into a temporary prefix as a user would, checks the desktop files
# with the freedesktop validators, starts the installed app in a real X server (Xvfb), checks
# that a copy installed for all users leaves updates to the package manager, and uninstalls.
# Usage: install_layout.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
id=app.norvane.Norvane
. "$(dirname "$0")/checks.sh"
need desktop-file-validate appstreamcli xvfb-run xdotool xprop python3 setpriv

work="$(mktemp -d)"
prefix="$work/prefix"
mkdir -p "$prefix"
# This test's install must not replace the record of the developer's own install.
saved="$work/saved"
mkdir -p "$saved"
for f in "$build/install_manifest.txt" "$build/install-files/created-folders.txt"; do
  [ -f "$f" ] && cp -p "$f" "$saved/"
done
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill -- -"$app_pid" 2>/dev/null || true
  cp -p "$saved/install_manifest.txt" "$build/" 2>/dev/null || rm -f "$build/install_manifest.txt"
  cp -p "$saved/created-folders.txt" "$build/install-files/" 2>/dev/null \
    || rm -f "$build/install-files/created-folders.txt"
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

# Layout.
for f in lib/norvane/norvane lib/norvane/norvane-invoke; do
  check "$f is a program" test -x "$prefix/$f"
done
check "resources/ holds the agent" test -f "$prefix/lib/norvane/resources/norvane-agent.jar"
check "bin/norvane leads to the app folder's program" \
  test "$(readlink -f "$prefix/bin/norvane")" = "$(readlink -f "$prefix/lib/norvane/norvane")"
desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
check "desktop-file-validate passes" desktop-file-validate "$desktop"
check "appstreamcli validate passes" appstreamcli validate --no-net "$metainfo"
entry() { sed -n "s/^$1=//p" "$desktop"; }
check "the entry starts the installed launcher" test "$(entry Exec)" = "\"$prefix/bin/norvane\""
check "the entry's icon is the app's" test "$(entry Icon)" = "$id"
check "the entry is a game and a utility" test "$(entry Categories)" = "Game;Utility;"
check "scalable icon" test -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg"
for size in 16 22 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  # Width and height from the PNG header.
  dims="$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "none")' "$png" 2>/dev/null || echo missing)"
  check "icon ${size}x${size} is a PNG of that size" test "$dims" = "${size}x${size}"
done

# A copy installed for all users: the app folder belongs to root and the user is someone else.
run_as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent LOCALAPPDATA="$work/nobody" "$@"
  else
    env LOCALAPPDATA="$work/user" "$@"
  fi
}
chmod 755 "$work" "$prefix"
if [ "$(id -u)" -ne 0 ]; then chmod a-w "$prefix/lib" "$prefix/lib/norvane"; fi
set +e
answer="$(run_as_user "$prefix/lib/norvane/norvane-invoke" check_update)"; status=$?
installed="$(run_as_user "$prefix/lib/norvane/norvane-invoke" install_update)"; install_status=$?
set -e
if [ "$(id -u)" -ne 0 ]; then chmod u+w "$prefix/lib" "$prefix/lib/norvane"; fi
sentence='"this copy of Norvane is installed for all users: updates come from the system'"'"'s package manager"'
check "check_update on a system install names the package manager" test "$status:$answer" = "1:$sentence"
check "install_update on a system install names the package manager" test "$install_status:$installed" = "1:$sentence"
check "the system install is untouched" test -x "$prefix/lib/norvane/norvane"

# The installed app starts in a real X server; its window class is the one the entry names.
# (Passes once the window shell sets the class the entry expects.)
home="$work/home"
mkdir -p "$home/run" && chmod 700 "$home/run"
wm_class="$(entry StartupWMClass)"
classes="$(HOME="$home" LOCALAPPDATA="$home/local" APPDATA="$home/roaming" XDG_RUNTIME_DIR="$home/run" \
  XDG_DATA_HOME="$home/local" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
  WEBKIT_DISABLE_DMABUF_RENDERER=1 \
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    setsid "$1" >/dev/null 2>&1 &
    app=$!
    # The main window is titled "Norvane"; the search ignores case, so the toolkit'"'"'s hidden
    # leader window ("norvane") is told apart by its exact name.
    window=""
    end=$(( $(date +%s) + 120 ))
    while [ -z "$window" ] && [ "$(date +%s)" -lt "$end" ]; do
      for id in $(xdotool search --all --pid "$app" --name "^Norvane\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Norvane" ] && window="$id"
      done
      [ -n "$window" ] || sleep 0.2
    done
    [ -n "$window" ] && xprop -id "$window" WM_CLASS
    kill -- -"$app" 2>/dev/null
    wait "$app" 2>/dev/null
    true' sh "$prefix/bin/norvane")"
echo "window: ${classes:-none}"
check "the installed app opens its window" test -n "$classes"
check "the window's class is the entry's StartupWMClass ($wm_class)" \
  sh -c 'case "$1" in *"\"$2\""*) exit 0 ;; *) exit 1 ;; esac' sh "$classes" "$wm_class"

# Uninstall removes every installed file and the folders the install made.
cmake --build "$build" --target uninstall >/dev/null
left="$(cd "$prefix" && find . -mindepth 1)"
check "uninstall leaves nothing (left: ${left:-nothing})" test -z "$left"

[ "$fails" -eq 0 ]
