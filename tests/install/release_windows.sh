#!/usr/bin/env bash
# Releasing the Windows installer with scripts/release.sh: signed with Authenticode by a
# certificate made here and time-stamped by an RFC 3161 server of the test's own on 127.0.0.1;
# refused without a time stamp, refused unsigned unless --allow-unsigned-windows says so, and
# refused when a signature or its time stamp does not verify. The Windows build beside the
# Linux one is a fixture: small real PE programs made by makensis, the version of the build.
# Usage: release_windows.sh SOURCE_DIR BUILD_DIR (a build with keys/k.key, as
# release_roundtrip.sh makes it)
set -euo pipefail
src="$(cd "$1" && pwd)"
tb="$(cd "$2" && pwd)"
. "$(dirname "$0")/checks.sh"
need osslsigncode makensis openssl python3 minisign

run="$(mktemp -d)"
tsa=""
cleanup() {
  [ -n "$tsa" ] && kill "$tsa" 2>/dev/null || true
  rm -rf "$run"
}
trap cleanup EXIT
version="$("$tb/tools/norvane-release-check" version)"

# The Windows build of the same version: what release.sh reads from it.
win="$run/build-windows"
mkdir -p "$win/resources" "$win/windows-resources"
printf 'CMAKE_PROJECT_VERSION:STATIC=%s\nNORVANE_PUBLISHER:STRING=Norvane\n' "$version" >"$win/CMakeCache.txt"
printf 'Unicode true\nTarget amd64-unicode\nOutFile "${OUT}"\nSection\nSectionEnd\n' >"$run/stub.nsi"
for program in norvane.exe norvane-invoke.exe norvane-setup.exe; do
  makensis -V1 -DOUT="$win/$program" "$run/stub.nsi" >/dev/null
done
printf 'agent' >"$win/resources/norvane-agent.jar"
printf 'forge' >"$win/resources/norvane-forge.jar"
cp /usr/share/nsis/Contrib/Graphics/Icons/modern-install.ico "$win/windows-resources/norvane.ico"

# The publisher's certificate and the time-stamp server's, each its own root.
keys="$run/keys"
mkdir -p "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/code.key" -out "$keys/code.pem" -days 2 \
  -subj "/CN=Norvane test publisher" >/dev/null 2>&1
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$keys/tsa.key" -out "$keys/tsa.pem" -days 2 \
  -subj "/CN=Norvane test time stamps" -addext "extendedKeyUsage=critical,timeStamping" \
  -addext "keyUsage=critical,digitalSignature" >/dev/null 2>&1
cat "$keys/code.pem" "$keys/tsa.pem" >"$keys/roots.pem"

python3 "$(dirname "$0")/timestamp_server.py" "$keys" >"$run/tsa-port" &
tsa=$!
for _ in $(seq 1 100); do [ -s "$run/tsa-port" ] && break; sleep 0.05; done
[ -s "$run/tsa-port" ] || { echo "the time-stamp server did not start" >&2; exit 1; }
stamps="http://127.0.0.1:$(cat "$run/tsa-port")"
# A port nothing listens on.
closed="http://127.0.0.1:$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

# release NAME ARGS...: one release into a feed of its own; its messages in $run/NAME.err.
release() {
  local name="$1"; shift
  "$src/scripts/release.sh" --build "$tb" --key "$tb/keys/k.key" --out "$run/$name" --notes "Windows." \
    --base-url "http://127.0.0.1:1" --windows "$win" "$@" >/dev/null 2>"$run/$name.err"
}
sign_args=(--authenticode-cert "$keys/code.pem" --authenticode-key "$keys/code.key")
installer() { echo "$run/$1/update/stable/norvane-$version-windows-setup.exe"; }
latest() { echo "$run/$1/update/stable/latest.json"; }
verified() { # FILE: its signature and its time stamp verify against the test's roots
  local report
  report="$(osslsigncode verify -CAfile "$keys/roots.pem" -TSA-CAfile "$keys/roots.pem" -in "$1" 2>&1)" &&
    grep -qx "Signature verification: ok" <<<"$report" &&
    grep -qx "Timestamp Server Signature verification: ok" <<<"$report"
}

# Refusals: each says why and publishes nothing.
#   name | arguments | what the refusal says
refusals=(
  "no-stamp|${sign_args[*]}|refusing to sign without a time stamp"
  "unsigned||refusing to publish an unsigned Windows release"
  "stamp-untrusted|${sign_args[*]} --authenticode-timestamp $stamps --authenticode-ca $keys/code.pem|has no valid time stamp"
  "signer-untrusted|${sign_args[*]} --authenticode-timestamp $stamps --authenticode-ca $keys/tsa.pem|does not verify; nothing was published"
  "stamp-unreachable|${sign_args[*]} --authenticode-timestamp $closed --authenticode-ca $keys/roots.pem|cannot sign norvane.exe"
)
for row in "${refusals[@]}"; do
  IFS='|' read -r name args says <<<"$row"
  # shellcheck disable=SC2086  # the paths here have no spaces
  if release "$name" $args; then
    check "$name: refused" false
  else
    check "$name: refused, saying \"$says\" ($(tail -1 "$run/$name.err"))" grep -qF "$says" "$run/$name.err"
  fi
  check "$name: nothing published" test ! -e "$(latest "$name")"
done

# Unsigned on purpose: published with a warning, the installer as the build made it.
release allowed --allow-unsigned-windows
check "--allow-unsigned-windows publishes the installer" cmp -s "$(installer allowed)" "$win/norvane-setup.exe"
check "and warns that it is unsigned" grep -q "not Authenticode-signed" "$run/allowed.err"
check "the feed offers it" grep -q '"windows-x86_64"' "$(latest allowed)"

# Signed and time-stamped: every signed file asked the server for its stamp.
: >"$keys/queries.log"
release signed "${sign_args[@]}" --authenticode-timestamp "$stamps" --authenticode-ca "$keys/roots.pem"
check "the signed release is published" grep -q '"windows-x86_64"' "$(latest signed)"
check "its installer's signature and time stamp verify" verified "$(installer signed)"
check "the installer is minisign-signed over its Authenticode signature" \
  minisign -V -q -p "$tb/keys/k.pub" -m "$(installer signed)"
check "the two programs, the uninstaller and the installer were time-stamped ($(wc -l <"$keys/queries.log") queries)" \
  test "$(wc -l <"$keys/queries.log")" -eq 4

[ "$fails" -eq 0 ]
