#!/usr/bin/env bash
# Installs everything Norvane needs to build, run and test on Debian 12 (run as root or with sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  build-essential cmake ninja-build pkg-config ccache
  nlohmann-json3-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev libsodium-dev
  libwebkit2gtk-4.1-dev webkit2gtk-driver libxcb1-dev libxcb-res0-dev libxcb-xinput-dev libxcb-xtest0-dev
  openjdk-17-jdk-headless
  libgtest-dev libgmock-dev
  xvfb xauth chromium minisign python3 clang clang-format
  openbox xdotool wmctrl x11-utils xcompmgr
  librsvg2-bin desktop-file-utils appstream
  fonts-wqy-microhei
  clang-19 libclang-rt-19-dev
)
# The Windows side: cross compilers, wine to run its tests, NSIS for the installer, the tools
# that build its dependencies from Debian's source packages (tcl makes SQLite's amalgamation).
# imagemagick takes the screenshot of the WebView2 windows under wine; osslsigncode signs the
# Windows programs and installer with Authenticode (scripts/release.sh) and checks them in tests.
if [ "${NORVANE_WINDOWS:-1}" != 0 ]; then
  packages+=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64 mingw-w64-tools
    wine64 wine nsis libcpp-httplib-dev autoconf automake libtool dpkg-dev tcl
    imagemagick osslsigncode
  )
fi
# The machine may already carry its own Node.js with npm; Debian's npm would conflict with it.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Front-end packages (the pixel font, the browser driver for tests) from the npm registry.
if [ -f package.json ]; then
  if [ -f package-lock.json ]; then npm ci --no-audit --no-fund --loglevel=error; else npm install --no-audit --no-fund --loglevel=error; fi
fi
if [ -x scripts/ui-fonts.sh ]; then scripts/ui-fonts.sh; fi
