#!/usr/bin/env bash
# The installer's round trip under wine: a quiet install into the sandbox's LOCALAPPDATA puts
# the files, the uninstall entry and the install folder key in place; a quiet uninstall takes
# every one of them away again. Run by scripts/test-windows.sh (wine server and sandbox set).
set -uo pipefail
out=$1
sandbox=$2
wine=/usr/lib/wine/wine64
winrun=$(cd "$(dirname "$0")" && pwd)/winrun.sh  # every program with the sandbox's user folders
setup=$out/norvane-setup.exe
dir="$sandbox/Jörg/AppData/Local/Programs/Norvane"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Norvane'
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
has_key() { "$wine" reg query "$1" >/dev/null 2>&1; }
no_key() { ! has_key "$1"; }
value_of() { "$wine" reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'; }

[ -f "$setup" ] || { echo "no installer: $setup"; exit 1; }
# The prefix outlives a run: an earlier failed run must not choose the folder for this one.
"$wine" reg delete "$key" /f >/dev/null 2>&1
"$wine" reg delete 'HKCU\Software\Norvane' /f >/dev/null 2>&1
"$winrun" "$setup" /S
rc=$?
check "quiet install exits 0" test $rc -eq 0
check "agent jar installed" cmp -s "$out/resources/norvane-agent.jar" "$dir/resources/norvane-agent.jar"
check "mod jar installed" cmp -s "$out/resources/norvane-forge.jar" "$dir/resources/norvane-forge.jar"
for exe in norvane-invoke.exe norvane.exe WebView2Loader.dll; do
  if [ -f "$out/$exe" ]; then check "$exe installed" cmp -s "$out/$exe" "$dir/$exe"; fi
done
check "uninstaller written" test -f "$dir/uninstall.exe"
# wine keeps the user's shell folders in the prefix, whatever APPDATA says.
shortcut=$(printf '%s' "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs)/Norvane.lnk
if [ -f "$out/norvane.exe" ]; then check "Start-menu entry made" test -f "$shortcut"; fi
check "uninstall entry registered" has_key "$key"
# reg prints in the console's code page, so only the ASCII ends of the path are compared.
location=$(value_of InstallLocation)
check "uninstall entry names the sandbox folder" \
  test "${location:0:${#sandbox}+2}${location: -31}" = "$(printf 'Z:%s' "${sandbox//\//\\}")\AppData\Local\Programs\Norvane"
check "install folder remembered" has_key 'HKCU\Software\Norvane'
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
check "uninstall entry shows the publisher and the version" \
  eval '[ "$(value_of Publisher)" = Norvane ] && [ "$(value_of DisplayVersion)" = "$version" ]'
check "uninstall entry shows the app's icon" eval 'value_of DisplayIcon | grep -qF "\\norvane.exe\",0"'
if [ -f "$dir/norvane-invoke.exe" ]; then
  answer=$(cd "$dir" && "$winrun" "$dir/norvane-invoke.exe" get_channel 2>/dev/null)
  check "installed norvane-invoke answers get_channel" test "$answer" = '"stable"' 
fi

# The app's web view data folder goes with the app; the player's own data stays.
mkdir -p "$sandbox/Jörg/AppData/Local/app.norvane.desktop/webview/Default" "$sandbox/Jörg/AppData/Local/Norvane"
echo kept > "$sandbox/Jörg/AppData/Local/Norvane/app.json"
echo cache > "$sandbox/Jörg/AppData/Local/app.norvane.desktop/webview/Default/x"
# The uninstaller runs from a copy of itself and returns at once: wait for it to finish.
"$winrun" "$dir/uninstall.exe" /S
for _ in $(seq 1 100); do [ -e "$dir" ] || break; sleep 0.2; done
check "quiet uninstall removes the folder" test ! -e "$dir"
check "uninstall entry removed" no_key "$key"
check "install folder key removed" no_key 'HKCU\Software\Norvane'
check "Start-menu entry removed" test ! -e "$shortcut"
check "the web view's data folder removed" test ! -e "$sandbox/Jörg/AppData/Local/app.norvane.desktop"
check "the player's data kept" test -f "$sandbox/Jörg/AppData/Local/Norvane/app.json"
rm -rf "$sandbox/Jörg/AppData/Local/Norvane"

if [ $failures -eq 0 ]; then echo "install and uninstall round trip"; else echo "$failures checks failed"; fi
[ $failures -eq 0 ]
