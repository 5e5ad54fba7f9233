#!/usr/bin/env bash
# Publishes a release into the update feed folder: the signed Linux package, the Windows
# installer when that build exists, and the channel's latest.json. See README "Releasing".
#
#   scripts/release.sh --key minisign.key --notes "What changed" [--channel stable|beta]
#                      [--build build] [--windows build-windows] [--out release]
#                      [--base-url URL]
#                      [--authenticode-cert CERT.pem --authenticode-key KEY.pem
#                       --authenticode-timestamp URL [--authenticode-ca ROOTS.pem]]
#                      [--allow-unsigned-windows]
#
# OUT mirrors the download server: OUT/update/CHANNEL/{latest.json, packages, signatures}.
# The version is the build's own; it must be newer than the feed's current one. Each package
# is checked with the app's own verifier against the key the build carries before the feed
# is written, so a release the installed apps would refuse never goes out.
# With an Authenticode certificate and key, the Windows programs, the uninstaller and the
# installer are signed (osslsigncode) and time-stamped by the RFC 3161 server named by
# --authenticode-timestamp (required: an untimed signature stops counting when the certificate
# expires) before the minisign signature is made; each signed file's signature and time stamp
# are then verified, trusting the system's roots and those in --authenticode-ca. A Windows
# installer goes out unsigned only with --allow-unsigned-windows.
set -euo pipefail

build=build
windows=build-windows
out=release
channel=stable
key=""
notes=""
base_url=""
authenticode_cert=""
authenticode_key=""
authenticode_timestamp=""
authenticode_ca=""
allow_unsigned_windows=""

die() { echo "release: $*" >&2; exit 1; }

while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --windows) windows="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --channel) channel="$2"; shift 2 ;;
    --key) key="$2"; shift 2 ;;
    --notes) notes="$2"; shift 2 ;;
    --base-url) base_url="$2"; shift 2 ;;
    --authenticode-cert) authenticode_cert="$2"; shift 2 ;;
    --authenticode-key) authenticode_key="$2"; shift 2 ;;
    --authenticode-timestamp) authenticode_timestamp="$2"; shift 2 ;;
    --authenticode-ca) authenticode_ca="$2"; shift 2 ;;
    --allow-unsigned-windows) allow_unsigned_windows=1; shift ;;
    *) die "unknown option $1 (see the top of $0)" ;;
  esac
done

case "$channel" in stable|beta) ;; *) die "the channel is stable or beta, not $channel" ;; esac
[ -n "$key" ] || die "--key names the minisign secret key that signs the packages"
[ -f "$key" ] || die "no key file $key"
[ -n "$notes" ] || die "--notes gives the release notes the app shows"
for tool in minisign tar python3; do
  command -v "$tool" >/dev/null || die "$tool is missing; run scripts/deps.sh"
done
if [ -n "$authenticode_cert$authenticode_key$authenticode_timestamp$authenticode_ca" ]; then
  [ -f "$authenticode_cert" ] && [ -f "$authenticode_key" ] \
    || die "--authenticode-cert and --authenticode-key name a PEM certificate and its key"
  [ -n "$authenticode_timestamp" ] \
    || die "refusing to sign without a time stamp: an Authenticode signature without one stops counting when the certificate expires; give --authenticode-timestamp URL (an RFC 3161 time-stamp server)"
  [ -z "$authenticode_ca" ] || [ -f "$authenticode_ca" ] || die "no file $authenticode_ca (--authenticode-ca)"
  for tool in osslsigncode makensis; do
    command -v "$tool" >/dev/null || die "$tool is missing; run scripts/deps.sh"
  done
elif [ -f "$windows/norvane-setup.exe" ] && [ -z "$allow_unsigned_windows" ]; then
  die "refusing to publish an unsigned Windows release: give --authenticode-cert, --authenticode-key and --authenticode-timestamp, or --allow-unsigned-windows to publish $windows/norvane-setup.exe unsigned"
fi

check="$build/tools/norvane-release-check"
[ -f "$build/CMakeCache.txt" ] || die "$build is not a build folder"
cmake --build "$build" --target norvane norvane-invoke norvane-release-check >/dev/null \
  || die "the build in $build failed"
version="$("$check" version)"
if [ -z "$base_url" ]; then
  base_url="$(sed -n 's/^NORVANE_UPDATE_URL:[A-Z]*=//p' "$build/CMakeCache.txt")"
fi
[ -n "$base_url" ] || die "no --base-url and the build has no NORVANE_UPDATE_URL"

feed_dir="$out/update/$channel"
feed="$feed_dir/latest.json"
mkdir -p "$feed_dir"
if [ -f "$feed" ]; then
  current="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["version"])' "$feed")" \
    || die "cannot read the version of $feed"
  "$check" newer "$version" "$current" || die "refusing to publish $version over $current on $channel"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# sign FILE: writes FILE.minisig, checks it with the app's verifier, prints the feed's
# signature (base64 of the signature file's text).
sign() {
  local file="$1"
  minisign -S -s "$key" -m "$file" -x "$file.minisig" -t "norvane $version $(basename "$file")" >/dev/null \
    || die "minisign could not sign $file"
  local signature
  signature="$(base64 -w0 "$file.minisig")"
  "$check" verify "$file" "$signature" || die "the app would refuse $file; nothing was published"
  printf '%s' "$signature"
}

# authenticode_check FILE NAME: the Authenticode signature of FILE verifies against $trusted and
# carries an RFC 3161 time stamp that verifies too (osslsigncode still succeeds when the time
# stamp is missing or fails, so its report is read).
authenticode_check() {
  local report
  report="$(osslsigncode verify -CAfile "$trusted" -TSA-CAfile "$trusted" -in "$1" 2>&1)" \
    || die "the Authenticode signature of $2 does not verify; nothing was published"
  grep -qx "Signature verification: ok" <<<"$report" \
    || die "the Authenticode signature of $2 does not verify; nothing was published"
  grep -qx "Timestamp Server Signature verification: ok" <<<"$report" \
    || die "$2 has no valid time stamp (its signature would stop counting when the certificate expires); nothing was published"
}

# Linux: the app folder as the install puts it, packed with the program at its top.
linux_name="norvane-$version-linux.tar.gz"
cmake --install "$build" --prefix "$work/stage" --component app >/dev/null
[ -x "$work/stage/lib/norvane/norvane" ] || die "the build has no norvane program"
tar -c -z -f "$work/$linux_name" -C "$work/stage/lib/norvane" \
  --sort=name --owner=0 --group=0 --numeric-owner .
linux_sig="$(sign "$work/$linux_name")"
platforms=("linux-x86_64" "$base_url/update/$channel/$linux_name" "$linux_sig")

# Windows: the installer, when the Windows build of the same version is there.
if [ -f "$windows/norvane-setup.exe" ]; then
  windows_version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$windows/CMakeCache.txt" 2>/dev/null || true)"
  [ "$windows_version" = "$version" ] || die "$windows is version ${windows_version:-unknown}, not $version"
  windows_name="norvane-$version-windows-setup.exe"
  if [ -n "$authenticode_cert" ]; then
    # The programs are signed before the installer packs them; the uninstaller and the
    # installer as makensis writes them. The signer leaves a copy of each file it signed in
    # $signed, so the uninstaller, which only exists inside the installer, is checked too.
    signed="$work/signed"
    mkdir -p "$signed"
    export NORVANE_AUTHENTICODE_CERT NORVANE_AUTHENTICODE_KEY NORVANE_AUTHENTICODE_TIMESTAMP
    export NORVANE_AUTHENTICODE_SIGNED=$signed
    NORVANE_AUTHENTICODE_CERT=$(realpath "$authenticode_cert")
    NORVANE_AUTHENTICODE_KEY=$(realpath "$authenticode_key")
    NORVANE_AUTHENTICODE_TIMESTAMP=$authenticode_timestamp
    signer=$(cd "$(dirname "$0")" && pwd)/authenticode-sign.sh
    stage="$work/windows"
    mkdir -p "$stage/windows-resources"
    cp -r "$windows/resources" "$stage/"
    cp "$windows/windows-resources/norvane.ico" "$stage/windows-resources/"
    for program in norvane.exe norvane-invoke.exe WebView2Loader.dll; do
      [ -f "$windows/$program" ] && cp "$windows/$program" "$stage/"
    done
    for program in norvane.exe norvane-invoke.exe; do
      "$signer" "$stage/$program" || die "cannot sign $program"
    done
    publisher="$(sed -n 's/^NORVANE_PUBLISHER:[A-Z]*=//p' "$windows/CMakeCache.txt")"
    makensis -V2 -DBUILD="$stage" -DVERSION="$version" -DPUBLISHER="$publisher" \
      -DSIGN="$signer" -DOUTFILE="$work/$windows_name" \
      "$(dirname "$0")/../installer/norvane.nsi" >/dev/null || die "makensis could not build the signed installer"
    # Every signed file: its signature and its time stamp verify against the system's roots
    # and the ones given, or nothing is published.
    trusted="$work/trusted.pem"
    : >"$trusted"
    [ -f /etc/ssl/certs/ca-certificates.crt ] && cat /etc/ssl/certs/ca-certificates.crt >>"$trusted"
    [ -n "$authenticode_ca" ] && cat "$authenticode_ca" >>"$trusted"
    shopt -s nullglob
    checked=("$signed"/*)
    shopt -u nullglob
    [ "${#checked[@]}" -ge 4 ] \
      || die "only ${#checked[@]} files were signed, not the programs, the uninstaller and the installer"
    for file in "${checked[@]}"; do
      authenticode_check "$file" "$(basename "$file" | sed 's/^signed-[^-]*-//')"
    done
    authenticode_check "$work/$windows_name" "$windows_name"
  else
    echo "release: warning: --allow-unsigned-windows: the Windows installer is not Authenticode-signed (SmartScreen will warn players, Smart App Control blocks it)" >&2
    cp "$windows/norvane-setup.exe" "$work/$windows_name"
  fi
  windows_sig="$(sign "$work/$windows_name")"
  platforms+=("windows-x86_64" "$base_url/update/$channel/$windows_name" "$windows_sig")
fi

# Packages first, the feed last and whole: an app never sees a feed without its package.
for file in "$work"/norvane-"$version"-*; do
  cp "$file" "$feed_dir/"
done
python3 - "$feed.tmp" "$version" "$notes" "${platforms[@]}" <<'EOF'
import datetime, json, sys
target, version, notes, rest = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
platforms = {rest[i]: {"url": rest[i + 1], "signature": rest[i + 2]} for i in range(0, len(rest), 3)}
now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
with open(target, "w", encoding="utf-8") as f:
    json.dump({"version": version, "notes": notes, "pub_date": now, "platforms": platforms},
              f, ensure_ascii=False, indent=2)
    f.write("\n")
EOF
mv "$feed.tmp" "$feed"
echo "released $version on $channel: $feed"
