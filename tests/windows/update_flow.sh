#!/usr/bin/env bash
# The Windows update flow under wine: a newer version's installer, signed with a key made here
# and served from loopback with its feed, is downloaded and verified by the updater, then run in
# passive mode; it installs into the sandbox and starts the app again with the arguments the
# running one had. A package whose signature does not verify never runs.
# Run by scripts/test-windows.sh (wine server and sandbox set): update_flow.sh OUT SANDBOX
set -uo pipefail
out=$1
sandbox=$2
wine=/usr/lib/wine/wine64
winrun=$(cd "$(dirname "$0")" && pwd)/winrun.sh  # every program with the sandbox's user folders
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "$sandbox/update-XXXXXX")
dir="$sandbox/Jörg/AppData/Local/Programs/Norvane"
failures=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
winpath() { printf 'Z:%s' "${1//\//\\}"; }
server=
trap '[ -n "$server" ] && kill $server 2>/dev/null; rm -rf "$work"' EXIT
for f in tests/norvane_update_probe.exe tests/norvane_record_args.exe norvane-invoke.exe; do
  [ -f "$out/$f" ] || { echo "not built: $out/$f"; exit 1; }
done

# The newer version: an installer whose app records how it was started.
mkdir -p "$work/new" "$work/serve" "$work/keys" "$work/app"
cp -r "$out/resources" "$out/norvane-invoke.exe" "$work/new/"
cp "$out/tests/norvane_record_args.exe" "$work/new/norvane.exe"
# Signed as a release is: Authenticode with a certificate made for the run, the program before
# it is packed, the uninstaller and the installer as makensis writes them.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/keys/code.key" -out "$work/keys/code.pem" \
  -days 2 -subj "/CN=Norvane test publisher" >/dev/null 2>&1
export NORVANE_AUTHENTICODE_CERT=$work/keys/code.pem NORVANE_AUTHENTICODE_KEY=$work/keys/code.key
"$root/scripts/authenticode-sign.sh" "$work/new/norvane.exe"
makensis -V2 -DBUILD="$work/new" -DVERSION=9.9.9 -DSIGN="$root/scripts/authenticode-sign.sh" \
  -DOUTFILE="$work/serve/norvane-setup-9.9.9.exe" "$root/installer/norvane.nsi" || { echo "makensis failed"; exit 1; }
signed() { osslsigncode verify -CAfile "$work/keys/code.pem" -in "$1" >/dev/null 2>&1; }
check "the installer carries a valid Authenticode signature" signed "$work/serve/norvane-setup-9.9.9.exe"
check "so does the program it installs" signed "$work/new/norvane.exe"
minisign -G -W -f -p "$work/keys/k.pub" -s "$work/keys/k.key" >/dev/null
minisign -S -s "$work/keys/k.key" -m "$work/serve/norvane-setup-9.9.9.exe" -x "$work/good.minisig" >/dev/null
printf 'not the installer' > "$work/other"
minisign -S -s "$work/keys/k.key" -m "$work/other" -x "$work/bad.minisig" >/dev/null
key=$(base64 -w0 < "$work/keys/k.pub")

PYTHONUNBUFFERED=1 python3 -m http.server --bind 127.0.0.1 --directory "$work/serve" 0 > "$work/server.txt" 2>&1 &
server=$!
port=
for _ in $(seq 1 100); do
  port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.txt" | head -1)
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "the loopback server did not start"; exit 1; }
origin=http://127.0.0.1:$port
feed() { # signature file -> the feed in the served folder
  printf '{"version":"9.9.9","notes":"test","platforms":{"windows-x86_64":{"url":"%s","signature":"%s"}}}' \
    "$origin/norvane-setup-9.9.9.exe" "$(base64 -w0 < "$1")" > "$work/serve/latest.json"
}
# The running app: the probe, in a folder of its own, started with these arguments.
cp "$out/tests/norvane_update_probe.exe" "$work/app/"
export NORVANE_RECORD_FILE; NORVANE_RECORD_FILE=$(winpath "$work/started.txt")
run_update() {
  (cd "$work/app" && timeout 120 "$winrun" "$work/app/norvane_update_probe.exe" \
    "$origin/latest.json" "$key" --from-update "two words" 2>/dev/null | tr -d '\r')
}
"$wine" reg delete 'HKCU\Software\Norvane' /f >/dev/null 2>&1

feed "$work/bad.minisig"
answer=$(run_update)
check "a package that does not verify is refused" test "$answer" = "the update's signature is not valid"
sleep 2
check "and nothing ran: no install, no restart" eval '[ ! -e "$dir" ] && [ ! -e "$work/started.txt" ]'

feed "$work/good.minisig"
answer=$(run_update)
check "a verified package starts its install" test "$answer" = "installing"
for _ in $(seq 1 300); do [ -f "$work/started.txt" ] && break; sleep 0.2; done
check "the installer put the new version in place" cmp -s "$work/new/norvane.exe" "$dir/norvane.exe"
check "and started the app again with the arguments it had" \
  test "$(cat "$work/started.txt" 2>/dev/null)" = "$(printf '%s\n' "$origin/latest.json" "$key" --from-update "two words")"
check "the installed program and the uninstaller are signed" \
  eval 'signed "$dir/norvane.exe" && signed "$dir/uninstall.exe"'
check "the installed version is registered" \
  eval '"$wine" reg query "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Norvane" /v DisplayVersion 2>/dev/null | grep -q 9.9.9'

[ -f "$dir/uninstall.exe" ] && "$winrun" "$dir/uninstall.exe" /S
for _ in $(seq 1 100); do [ -e "$dir" ] || break; sleep 0.2; done
if [ $failures -eq 0 ]; then echo "signed update installed and the app restarted"; else echo "$failures checks failed"; fi
[ $failures -eq 0 ]
