#!/usr/bin/env bash
# norvane.exe under wine, against the stand-in runtime (build-windows/webview2-test/):
# the windows as declared, the first show (page request and fallback), the built-in pages with
# their security policy, bridge calls answered by id (sync and async), foreign pages refused,
# the second-start handoff, exit 0 with the main window, and a missing runtime or loader
# reported with status 3; each other start failure told apart; crashed web processes
# recovered; minimised views hidden; resize strips the mouse reaches; sizes at 144 DPI.
# Leaves screenshots of both frames (96 and 144 DPI) in the log folder.
# Run by scripts/test-windows.sh (wine server and sandbox set): webview2_test.sh OUT SANDBOX
set -uo pipefail
out=$1
sandbox=$2
wine=/usr/lib/wine/wine64
winrun=$(cd "$(dirname "$0")" && pwd)/winrun.sh  # every program with the sandbox's user folders
dir=$out/webview2-test
exe=$dir/norvane.exe
logs=$out/test-logs
work=$(mktemp -d "$sandbox/webview2-XXXXXX")
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
winpath() { printf 'Z:%s' "${1//\//\\}"; }
[ -f "$out/norvane.exe" ] && [ -f "$dir/WebView2Loader.dll" ] || { echo "no app or stand-in build in $out"; exit 1; }
# The app beside the stand-in loader, in the test's folder only.
cp "$out/norvane.exe" "$exe"

# scripts/test-windows.sh starts the X screen (1280x900) before wine's desktop comes up.
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run through scripts/test-windows.sh"; exit 1; }
trap 'rm -rf "$work" "$exe"' EXIT

log=$work/log.txt
commands=$work/commands.txt
export NORVANE_STANDIN_LOG=$(winpath "$log") NORVANE_STANDIN_COMMANDS=$(winpath "$commands")
export NORVANE_NO_DIALOGS=1

wait_for() { # extended regex, seconds
  for _ in $(seq 1 $((${2:-10} * 20))); do
    grep -qE "$1" "$log" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
send() { printf '%s\n' "$@" >> "$commands"; }
eventually() { # shell condition, seconds
  for _ in $(seq 1 $((${2:-5} * 20))); do
    eval "$1" && return 0
    sleep 0.05
  done
  return 1
}
# The log from the first line matching $1 on.
after() { sed -n "/$1/,\$p" "$log"; }
line_of() { grep -nE "$1" "$log" | head -1 | cut -d: -f1; }
has() { grep -qF -- "$1" "$log"; }
hasnt() { ! grep -qF -- "$1" "$log"; }
bits() { (( ($1 & $2) == $2 )); }
nobits() { (( ($1 & $2) == 0 )); }
field() { # line pattern, field name -> value
  grep -E "$1" "$log" | tail -1 | tr ' ' '\n' | sed -n "s/^$2=//p"
}
call() { # view, id, JSON message: from our own page
  send "message $1 norvane://app/index.html $2:$3"
}
marks=0
# Asks for the windows' state until a window line since this call matches; seconds.
poll_windows() { # regex, seconds
  marks=$((marks + 1))
  local mark="mark $marks"
  for _ in $(seq 1 $((${2:-5} * 10))); do
    send "$mark" "windows"
    sleep 0.1
    sed -n "/^$mark\$/,\$p" "$log" | grep -qE "$1" && return 0
  done
  return 1
}
# Every run's log is kept for reading afterwards.
keep() { [ -f "$log" ] && cat "$log" >> "$logs/webview2-standin.log"; rm -f "$log"; }
: > "$logs/webview2-standin.log"
start_app() { # [log line that says it is up: the main page loaded]
  keep; : > "$commands"
  (cd "$dir" && "$winrun" "$exe" >"$work/stdout.txt" 2>"$work/stderr.txt"; echo $? > "$work/status") &
  app=$!
  wait_for "${1:-^loaded 0 }" 20
}
wait_exit() { # seconds -> status, or "running"
  for _ in $(seq 1 $(($1 * 20))); do
    [ -f "$work/status" ] && { cat "$work/status"; return; }
    sleep 0.05
  done
  echo running
}

# --- A normal start: windows, settings, scripts, pages, bridge ---
rm -f "$work/status"
check "the shell starts on the stand-in runtime" start_app
check "one environment, its user data folder in LOCALAPPDATA" \
  test "$(grep -c '^environment ' "$log")" -eq 1
check "both windows share that folder" has "user-data=$LOCALAPPDATA\\app.norvane.desktop\\webview "
check "pages on the secure norvane scheme, host app" has "scheme=norvane secure=1 authority=1 origin=norvane://app"

main_style=0x$(field '^controller 0 ' style); main_ex=0x$(field '^controller 0 ' exstyle)
overlay_style=0x$(field '^controller 1 ' style); overlay_ex=0x$(field '^controller 1 ' exstyle)
check "main window: titled Norvane, 820x720, hidden when created" \
  grep -qE '^controller 0 title=Norvane visible=0 .* size=820x720$' "$log"
check "main window centred on the 1280x900 screen" test "$(field '^controller 0 ' at)" = "230,90"
check "main window resizable with caption buttons (frame drawn away)" bits "$main_style" 0x00CF0000
check "main window in the taskbar" bits "$main_ex" 0x00040000
check "main window neither topmost, tool nor layered" nobits "$main_ex" 0x08080088
check "no system frame: the page fills the window but for a 6-pixel resize strip" \
  has "bounds 0 808x708 at=6,6"
check "overlay: titled Norvane overlay, 900x520, hidden" \
  grep -qE '^controller 1 title=Norvane overlay visible=0 .* size=900x520$' "$log"
check "overlay a popup without frame" bits "$overlay_style" 0x80000000
check "overlay topmost, tool window (no taskbar), layered, never activated, transparent to the mouse" \
  bits "$overlay_ex" 0x080800a8
# wine's DirectComposition is a stub: the overlay falls back to a windowed view, and so keeps
# its redirection surface (WS_EX_NOREDIRECTIONBITMAP is only for a composed view).
check "no composition here: the overlay's view is windowed, its window redirected" \
  nobits "$overlay_ex" 0x00200000
check "and the overlay's controller is a windowed one" has "controller 1 title=Norvane overlay"
check "developer tools off in both views" test "$(grep -c 'devtools=0' "$log")" -eq 2
check "browser keys (reload, print, find, zoom) off in both views" \
  test "$(grep -c 'browser-keys=0' "$log")" -eq 2
check "pinch zoom and swipe navigation off in both views" \
  test "$(grep -cE 'pinch-zoom=0|swipe=0' "$log")" -eq 4
check "main page background #0f0f12, opaque" has "background 0 alpha=255 rgb=0f0f12"
check "overlay page background alpha 0" has "background 1 alpha=0 "
check "built-in pages filtered for both views" test "$(grep -c '^filter [01] norvane://app/\* ' "$log")" -eq 2
check "bridge script with call ids, labelled main" has "bridge=1 label=main ids=1"
check "bridge script labelled overlay" has "bridge=1 label=overlay ids=1"
check "scripts added before the first navigation" \
  test "$(line_of 'bridge=1 label=main')" -lt "$(line_of '^navigate 0 ')"
check "main page index.html; the overlay's page waits until it is needed" \
  eval 'has "loaded 0 norvane://app/index.html" && hasnt "navigate 1 "'

# The page asks to be shown (before the 1.5 s fallback).
send "windows" && call 0 1 '{"kind":"window","op":"show"}' && send "windows" "reveal 1"
wait_for '^window 0 .*visible=1' 5
check "main hidden until its page asks" eval '[ "$(grep -E "^window 0 " "$log" | head -1 | grep -c visible=0)" = 1 ]'
check "main shown and focused on the page's request" \
  grep -qE '^window 0 title=Norvane visible=1 iconic=0 zoomed=0 foreground=1' "$log"
check "show answered with its id" has 'post-json 0 {"id":1,"answer":{"ok":true,"value":null}}'
sleep 0.5
import -window root "$logs/webview2-windows.png" 2>/dev/null
check "screenshot of both frames" test -s "$logs/webview2-windows.png"

# Pages by path with the security policy; nothing else.
send "request 0 norvane://app/index.html" "request 0 norvane://app/fonts/Monocraft.ttf" \
  "request 0 norvane://app/missing.js" "request 0 https://evil.example/index.html"
wait_for '^response 0 https://evil' 5
csp="Content-Security-Policy: default-src 'self'; style-src 'self'; script-src 'self'; img-src 'self' data:"
check "index.html served as UTF-8 HTML" grep -qE '^response 0 norvane://app/index.html 200 OK body=[1-9][0-9]* headers=Content-Type: text/html; charset=utf-8' "$log"
check "served with the security policy" grep -qF "$csp" "$log"
check "served with nosniff" grep -qE 'index.html 200 .*X-Content-Type-Options: nosniff' "$log"
font=$(stat -c %s ui/fonts/Monocraft.ttf 2>/dev/null || stat -c %s "$(dirname "$0")/../../ui/fonts/Monocraft.ttf")
check "the font served whole, as font/ttf" \
  grep -qE "^response 0 norvane://app/fonts/Monocraft.ttf 200 OK body=$font headers=Content-Type: font/ttf" "$log"
check "an unknown path is not found" has "response 0 norvane://app/missing.js 404 Not Found body=0"
check "other origins are not the app's to serve" has "response 0 unfiltered https://evil.example/index.html"

# Calls carry ids; an async answer comes later, after a sync one sent after it.
call 0 2 '{"kind":"invoke","command":"setup_check","args":{}}'
call 0 3 '{"kind":"invoke","command":"get_channel","args":{}}'
call 0 4 '{"kind":"invoke","command":"Jörg 李","args":{}}'
call 0 5 '{"kind":"version"}'
call 0 11 '{"kind":"invoke","command":"set_channel","args":{"channel":"nightly"}}'
wait_for '"id":2,' 20
check "a sync command answered with its id" has 'post-json 0 {"id":3,"answer":{"ok":true,"value":"stable"}}'
check "an async command (the setup check) answered with its id" \
  grep -qE '^post-json 0 \{"id":2,"answer":\{"ok":true,"value":\[\{"id":"lunarInstalled"' "$log"
check "an unknown command answered with its sentence, UTF-8 both ways" \
  has '{"id":4,"answer":{"ok":false,"error":"command Jörg 李 not found"}}'
check "a refused argument answered with the command's sentence" \
  has '{"id":11,"answer":{"ok":false,"error":"unknown channel"}}'
check "the version" grep -qE '^post-json 0 \{"id":5,"answer":\{"ok":true,"value":"[0-9]+\.[0-9]+\.[0-9]+"\}\}' "$log"

send "message 0 https://evil.example/ 6:{\"kind\":\"invoke\",\"command\":\"get_channel\",\"args\":{}}" \
  "navigate 0 https://evil.example/" "navigate 0 norvane://app/index.html" \
  "newwindow 0 https://evil.example/" "windows"
wait_for '^new-window 0 ' 5
check "a message from another origin refused" has '{"id":6,"answer":{"ok":false,"error":"this page may not use the app"}}'
check "navigation away refused" has "refused 0 https://evil.example/"
check "navigation within the built-in pages allowed" hasnt "refused 0 norvane://app/index.html"
check "new windows refused" has "new-window 0 https://evil.example/ refused"

# The title bar's operations from the page: maximise and back (its double click), a drag.
call 0 8 '{"kind":"window","op":"toggleMaximize"}'
check "toggleMaximize maximises the main window" poll_windows '^window 0 .*zoomed=1' 5
check "maximised, the page fills the whole window: no resize strip" \
  grep -qE '^bounds 0 [0-9]+x[0-9]+ at=0,0$' "$log"
call 0 9 '{"kind":"window","op":"toggleMaximize"}'
check "toggleMaximize again restores its place and size" \
  poll_windows '^window 0 .*zoomed=0 .* at=230,90 size=820x720' 5
xdotool mousemove 400 100 mousedown 1
call 0 10 '{"kind":"window","op":"startDragging"}'
wait_for '"id":10,' 5
xdotool mousemove 450 130 sleep 0.2 mousemove 500 160 sleep 0.2 mouseup 1
check "startDragging with the button down moves the window with the pointer" \
  poll_windows '^window 0 .* at=330,150 size=820x720' 5

# The view's own window (the stand-in's, like the runtime's) takes the mouse over its bounds:
# pressing there is the page's; the strip outside it resizes the window.
xdotool mousemove 1140 510 mousedown 1 mousemove 1160 510 sleep 0.2 mousemove 1180 510 sleep 0.2 mouseup 1
check "a press on the view near the edge does not resize" \
  poll_windows '^window 0 .* at=330,150 size=820x720' 5
xdotool mousemove 1147 510 mousedown 1 mousemove 1167 510 sleep 0.2 mousemove 1187 510 sleep 0.2 mouseup 1
check "the right edge's strip resizes the window with the mouse" \
  poll_windows '^window 0 .* at=330,150 size=860x720' 5
# (right of the overlay, which is shown over the top left of the screen by now)
xdotool mousemove 1000 152 mousedown 1 mousemove 1000 132 sleep 0.2 mousemove 1000 112 sleep 0.2 mouseup 1
check "so does the top edge's" poll_windows '^window 0 .* at=330,110 size=860x760' 5
check "the view follows inside its strip" has "bounds 0 848x748 at=6,6"

# A second start hands over and brings the minimised main window back.
send "mark minimise" "minimize 0"
check "main window minimised by the player" poll_windows '^window 0 .*iconic=1' 5
check "minimised, the view is made invisible" eval 'after "^mark minimise" | grep -q "^view-visible 0 0"'
check "and never sized to nothing" eval '! grep -qE "^bounds 0 0x0" "$log"'
second=$( (cd "$dir" && timeout 20 "$winrun" "$exe" >/dev/null 2>&1); echo $?)
check "a second start exits 0" test "$second" -eq 0
check "the main window comes back un-minimised, visible and focused" \
  poll_windows '^window 0 title=Norvane visible=1 iconic=0 zoomed=0 foreground=1' 5
check "restored, the view is visible again with its bounds" \
  eval 'after "^view-visible 0 0" | grep -A1 "^bounds 0 848x748 at=6,6" | grep -q "^view-visible 0 1"'

# The page closes its window: answered, then the app ends with 0 although the overlay exists.
call 0 7 '{"kind":"window","op":"close"}'
check "closing the main window exits 0" test "$(wait_exit 10)" = 0
check "the close answered first" has 'post-json 0 {"id":7,"answer":{"ok":true,"value":null}}'
check "the web views were closed on the way out" eval 'has "closed 0" && has "closed 1"'

# --- A page that never asks: the fallback shows the main window ---
rm -f "$work/status"
start_app
check "without the page's request the main window shows by itself" \
  poll_windows '^window 0 title=Norvane visible=1 .* at=230,90 size=820x720' 5
check "the overlay stays hidden" hasnt "window 1 title=Norvane overlay visible=1"
send "close 0"
check "closing from the window manager exits 0" test "$(wait_exit 10)" = 0

# --- Crashed web processes: a renderer is reloaded, a lost browser brings back both views ---
rm -f "$work/status"
start_app
send "render-exited 0"
check "a renderer that ended: the page is loaded again" \
  eventually 'after "^process-failed 0 kind=1" | grep -q "^loaded 0 norvane://app/index.html"'
call 0 21 '{"kind":"invoke","command":"get_channel","args":{}}'
check "and the bridge answers again" wait_for '"id":21,"answer":\{"ok":true' 5
send "mark unresponsive" "render-unresponsive 0"
wait_for '^process-failed 0 kind=2' 5
check "a renderer that hangs: the page is loaded again" \
  eval 'after "^mark unresponsive" | grep -q "^reload 0 norvane://app/index.html"'
send "browser-exited"
check "the browser process ended: a new environment and both views again" \
  wait_for '^controller 3 ' 10
check "the old views were closed, the new ones use the same data folder" \
  eval 'has "closed 0" && has "closed 1" && [ "$(grep -cF "environment user-data=$LOCALAPPDATA" "$log")" = 2 ]'
check "the main page is served in the new view" wait_for '^loaded 2 norvane://app/index.html' 10
check "the overlay's page still waits until it is needed" hasnt "navigate 3 "
send "message 2 norvane://app/index.html 22:{\"kind\":\"invoke\",\"command\":\"get_channel\",\"args\":{}}"
check "the bridge answers in the new view" wait_for '^post-json 2 \{"id":22,"answer":\{"ok":true' 5
send "message 2 norvane://app/index.html 23:{\"kind\":\"window\",\"op\":\"close\"}"
check "closing the new main window exits 0" test "$(wait_exit 10)" = 0

# --- Start failures told apart: each code the runtime answers gets its own sentence ---
# code | what the player is told (stderr carries the same)
start_failures=(
  "0x80070002|the WebView2 runtime cannot be used: no WebView2 runtime (0x80070002)"
  "0x8007064E|the WebView2 runtime cannot be used: no WebView2 runtime (0x8007064E)"
  "0x8007139F|still in use by an earlier run's browser process (0x8007139F)"
  "0x80070005|: access is denied (0x80070005)"
  "0x80070050|a file is in the way of the web view's data folder"
  "0x80070070|too many old runtime versions are still in use (0x80070070)"
  "0x80004005|the web view cannot start: "
)
for row in "${start_failures[@]}"; do
  code=${row%%|*} sentence=${row#*|}
  keep
  (cd "$dir" && NORVANE_STANDIN_ENVIRONMENT_FAILS=$code timeout 60 "$winrun" "$exe" >/dev/null 2>"$work/stderr.txt"; echo $? > "$work/status")
  check "runtime answers $code: exit 3 and \"$sentence\"" \
    eval '[ "$(cat "$work/status")" = 3 ] && grep -qF -- "$sentence" "$work/stderr.txt"'
  case $code in
    0x80070002|0x8007064E) ;;
    *) check "runtime answers $code: not told to install the runtime" \
         eval '! grep -q "runtime cannot be used" "$work/stderr.txt"' ;;
  esac
  [ "$code" = 0x8007139F ] && check "a held data folder is tried again for a while before the player is told" \
    test "$(grep -c '^environment-failed 0x8007139F' "$log")" -eq 13
done
rm -f "$work/status"
export NORVANE_STANDIN_ENVIRONMENT_FAILS=0x8007139F:3
start_app
unset NORVANE_STANDIN_ENVIRONMENT_FAILS
check "a data folder the last run lets go of after a moment: the app starts" has "loaded 0 norvane://app/index.html"
check "after three refusals" test "$(grep -c '^environment-failed 0x8007139F' "$log")" -eq 3
send "close 0"
check "and closes as usual" test "$(wait_exit 10)" = 0
keep
(cd "$dir" && NORVANE_STANDIN_CONTROLLER_FAILS=0x80004005 timeout 60 "$winrun" "$exe" >/dev/null 2>"$work/stderr.txt"; echo $? > "$work/status")
check "web views that cannot be made: a new environment three times, then exit 3 with the code" \
  eval '[ "$(cat "$work/status")" = 3 ] && [ "$(grep -c "^environment " "$log")" = 4 ] && grep -qF "(0x80004005)" "$work/stderr.txt"'

# --- At 150 % (144 DPI): sizes scaled, the window kept on a small screen ---
"$winrun" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
rm -f "$work/status"
start_app
check "at 144 DPI the main window is 1230 wide, as tall as the 900-pixel screen allows" \
  grep -qE '^controller 0 title=Norvane visible=0 .* at=25,0 size=1230x900$' "$log"
check "at 144 DPI the resize strip is 9 pixels" has "bounds 0 1212x882 at=9,9"
call 0 31 '{"kind":"window","op":"show"}'
poll_windows '^window 0 .*visible=1' 5 >/dev/null
sleep 0.5
import -window root "$logs/webview2-144dpi.png" 2>/dev/null
check "screenshot at 144 DPI" test -s "$logs/webview2-144dpi.png"
send "close 0"
check "closing at 144 DPI exits 0" test "$(wait_exit 10)" = 0
"$winrun" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

# --- No runtime, and no loader: status 3 with a plain sentence, no window ---
rm -f "$work/status"
keep
(cd "$dir" && NORVANE_STANDIN_NO_RUNTIME=1 timeout 20 "$winrun" "$exe" >/dev/null 2>"$work/stderr.txt"; echo $? > "$work/status")
check "no WebView2 runtime: exit 3" test "$(cat "$work/status")" = 3
check "no runtime: said plainly" grep -q "the WebView2 runtime cannot be used" "$work/stderr.txt"
check "no runtime: no window made" hasnt "controller"
mkdir -p "$work/alone" && cp "$exe" "$work/alone/"
(cd "$work/alone" && timeout 20 "$winrun" "$work/alone/norvane.exe" >/dev/null 2>"$work/stderr.txt"; echo $? > "$work/status")
check "no WebView2Loader.dll: exit 3" test "$(cat "$work/status")" = 3
check "no loader: names the missing file" grep -q "cannot load .*WebView2Loader.dll" "$work/stderr.txt"
check "a missing runtime or loader is no crash: no report written" \
  test ! -e "$sandbox/Jörg/AppData/Local/Norvane/crash/last.txt"

keep
if [ $failures -eq 0 ]; then echo "WebView2 shell against the stand-in runtime"; else echo "$failures checks failed"; fi
[ $failures -eq 0 ]
