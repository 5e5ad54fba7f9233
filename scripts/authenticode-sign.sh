#!/usr/bin/env bash
# Signs one Windows program in place with Authenticode (Debian's osslsigncode), with the
# certificate and key named by NORVANE_AUTHENTICODE_CERT and NORVANE_AUTHENTICODE_KEY (PEM) and
# the timestamp server NORVANE_AUTHENTICODE_TIMESTAMP when set. scripts/release.sh sets them;
# the installer's build calls this for the uninstaller and the installer it writes. With
# NORVANE_AUTHENTICODE_SIGNED (a folder), a copy of each signed file is left there to be checked.
#   authenticode-sign.sh FILE.exe
set -euo pipefail
file=$1
: "${NORVANE_AUTHENTICODE_CERT:?no certificate}" "${NORVANE_AUTHENTICODE_KEY:?no key}"
args=(sign -certs "$NORVANE_AUTHENTICODE_CERT" -key "$NORVANE_AUTHENTICODE_KEY" -h sha256
      -n "Norvane" -i "${NORVANE_AUTHENTICODE_URL:-https://norvane.app}")
if [ -n "${NORVANE_AUTHENTICODE_TIMESTAMP:-}" ]; then
  args+=(-ts "$NORVANE_AUTHENTICODE_TIMESTAMP")
fi
osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
mv -f "$file.signed" "$file"
if [ -n "${NORVANE_AUTHENTICODE_SIGNED:-}" ]; then
  cp "$file" "$(mktemp --suffix="-$(basename "$file")" "$NORVANE_AUTHENTICODE_SIGNED/signed-XXXXXX")"
fi
