#!/usr/bin/env bash
# Builds the Windows dependencies once into build-windows/deps from Debian's source packages:
# SQLite (amalgamation), libsodium (static), libcurl (Schannel, HTTP and HTTPS only),
# GoogleTest from /usr/src/googletest, and nlohmann-json's header in a folder of its own.
# Each one is skipped when already present. Usage: windows-deps.sh [deps folder]
#
# A finished set is also kept once per machine outside the clone (NORVANE_DEPS_CACHE, by
# default ~/.cache/norvane/windows-deps/KEY), keyed by this script, the toolchain file and the
# exact versions of the Debian packages the sources and compilers come from. Another clone
# copies it instead of building (a quarter of an hour on two cores). A set is published by a
# rename once complete, with a checksum list that is checked before every use, so a
# half-written or damaged set is never taken. NORVANE_DEPS_CACHE=off builds without it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
deps=$(realpath -m "${1:-build-windows/deps}")
work=$deps/work
host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-ar RANLIB=$host-ranlib
jobs=${NORVANE_JOBS:-2}
mkdir -p "$deps/include" "$deps/lib/pkgconfig" "$work"

step() { printf '== %s (%ss)\n' "$1" "$SECONDS"; }

webview2_version=1.0.2903.40
nuget=$(dirname "$deps")/nuget

# The cache key: what decides the bytes of the set.
cache_key() {
  {
    cat "$root/scripts/windows-deps.sh" "$root/cmake/mingw-w64-x86_64.cmake"
    echo "webview2 $webview2_version"
    dpkg-query -W -f='${Package} ${Version}\n' libsqlite3-dev libsodium-dev libcurl4-openssl-dev \
      libgtest-dev nlohmann-json3-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
      mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 2>&1
  } | sha256sum | cut -c1-24
}
cache_dir=""
if [ "${NORVANE_DEPS_CACHE:-}" != off ]; then
  cache_dir=${NORVANE_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/norvane/windows-deps}/$(cache_key)
fi

# Takes the cached set when it is complete and every file matches its checksum; the set's
# own absolute paths (pkg-config and libtool files) are rewritten to this folder.
restore_cached() {
  [ -n "$cache_dir" ] && [ -f "$cache_dir/complete" ] || return 1
  (cd "$cache_dir" && sha256sum --quiet --strict -c manifest) >/dev/null 2>&1 || {
    echo "== the cached set in $cache_dir is damaged: building again"
    return 1
  }
  rm -rf "$deps" "$nuget"
  cp -a "$cache_dir/deps" "$deps"
  cp -a "$cache_dir/nuget" "$nuget"
  local old; old=$(cat "$cache_dir/prefix")
  if [ "$old" != "$deps" ]; then
    grep -rlIF "$old" "$deps" | while IFS= read -r f; do sed -i "s|$old|$deps|g" "$f"; done
  fi
  step "dependencies from $cache_dir"
}

# Publishes the finished set: written beside the cache under a name of its own, then renamed
# into place, so a reader sees a whole set or none.
publish_cached() {
  [ -n "$cache_dir" ] && [ ! -f "$cache_dir/complete" ] || return 0
  local parent; parent=$(dirname "$cache_dir")
  local temp=$parent/.partial.$$
  mkdir -p "$parent" && rm -rf "$temp" && mkdir "$temp"
  cp -a "$deps" "$temp/deps" && cp -a "$nuget" "$temp/nuget" && printf '%s' "$deps" > "$temp/prefix" &&
    (cd "$temp" && find deps nuget prefix -type f -print0 | sort -z | xargs -0 sha256sum > manifest) &&
    touch "$temp/complete" || { rm -rf "$temp"; return 0; }
  rm -rf "$cache_dir"
  mv -T "$temp" "$cache_dir" 2>/dev/null || rm -rf "$temp"
  step "dependencies kept in $cache_dir"
}

if [ ! -f "$deps/.complete" ] && restore_cached; then
  touch "$deps/.complete"
  exit 0
fi

# Source packages through apt with a private list of deb-src entries made from the
# machine's own package sources: the machine's apt configuration is never changed.
fetch_sources() {
  local apt=$work/apt
  if ls -d "$work"/sqlite3-*/ "$work"/libsodium-*/ "$work"/curl-*/ >/dev/null 2>&1; then return; fi
  step "source packages"
  rm -rf "$apt" && mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >> "$apt/parts/src.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt/parts/$(basename "$f")"
  done
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt/parts"
              -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache"
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq || true
  (cd "$work" && apt-get "${opts[@]}" source -qq sqlite3 libsodium curl)
  rm -rf "$apt"
}

build_sqlite() {
  [ -f "$deps/lib/libsqlite3.a" ] && return
  step "sqlite"
  local src; src=$(ls -d "$work"/sqlite3-*/ | head -1)
  local amal=$work/sqlite-amalgamation
  mkdir -p "$amal"
  # The amalgamation is generated on the host (it needs tclsh), then compiled for Windows.
  (cd "$amal" && CC=gcc AR=ar RANLIB=ranlib "$src/configure" --disable-tcl >/dev/null &&
     make -s sqlite3.c >/dev/null)
  $CC -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -c "$amal/sqlite3.c" -o "$amal/sqlite3.o"
  $AR rcs "$deps/lib/libsqlite3.a" "$amal/sqlite3.o"
  cp "$amal/sqlite3.h" "$amal/sqlite3ext.h" "$deps/include/"
  local version; version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$amal/sqlite3.h")
  cat > "$deps/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$deps
Name: SQLite
Description: SQL database engine (static, Windows)
Version: $version
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
PC
}

build_sodium() {
  [ -f "$deps/lib/libsodium.a" ] && return
  step "libsodium"
  local src; src=$(ls -d "$work"/libsodium-*/ | head -1)
  (cd "$src" && { [ -x configure ] || ./autogen.sh -s >/dev/null; } &&
     ./configure -q --host=$host --prefix="$deps" --disable-shared --enable-static \
       --enable-minimal=no >/dev/null &&
     make -s -j"$jobs" >/dev/null && make -s install >/dev/null)
}

build_curl() {
  [ -f "$deps/lib/libcurl.a" ] && return
  step "libcurl"
  local src; src=$(ls -d "$work"/curl-*/ | head -1)
  (cd "$src" && { [ -x configure ] || autoreconf -fi >/dev/null 2>&1; } &&
     ./configure -q --host=$host --prefix="$deps" --disable-shared --enable-static \
       --with-schannel --without-openssl --without-gnutls --without-libssh2 \
       --without-zlib --without-brotli --without-zstd --without-libidn2 --without-libpsl \
       --without-nghttp2 --without-librtmp --disable-ldap --disable-ldaps --disable-rtsp \
       --disable-dict --disable-telnet --disable-tftp --disable-pop3 --disable-imap \
       --disable-smb --disable-smtp --disable-gopher --disable-mqtt --disable-ftp \
       --disable-file --disable-manual --disable-ntlm-wb >/dev/null &&
     make -s -C lib -j"$jobs" >/dev/null && make -s -C lib install >/dev/null &&
     make -s -C include install >/dev/null && make -s install-pkgconfigDATA >/dev/null)
}

build_gtest() {
  [ -f "$deps/lib/libgtest.a" ] && return
  step "googletest"
  cmake -S /usr/src/googletest -B "$work/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DNORVANE_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" >/dev/null
  cmake --build "$work/googletest" -j"$jobs" >/dev/null
  cmake --install "$work/googletest" >/dev/null
}

copy_json() {
  [ -f "$deps/include/nlohmann/json.hpp" ] && return
  step "nlohmann-json"
  cp -r /usr/include/nlohmann "$deps/include/"
  mkdir -p "$deps/share/cmake"
  cp -r /usr/share/cmake/nlohmann_json "$deps/share/cmake/"
}

# The WebView2 SDK (headers and WebView2Loader.dll) from NuGet through the machine's dotnet,
# into build-windows/nuget. Its WebView2.h includes "EventToken.h", which mingw spells
# eventtoken.h: a one-line header in a folder of its own bridges the case.
fetch_webview2() {
  local pkg=$nuget/microsoft.web.webview2/$webview2_version
  if [ ! -f "$pkg/build/native/include/WebView2.h" ]; then
    step "WebView2 SDK $webview2_version"
    local project=$work/webview2
    mkdir -p "$project"
    cat > "$project/restore.csproj" <<XML
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>net8.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageDownload Include="Microsoft.Web.WebView2" Version="[$webview2_version]" /></ItemGroup>
</Project>
XML
    DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 \
      dotnet restore "$project/restore.csproj" --packages "$nuget" >/dev/null
  fi
  mkdir -p "$deps/webview2-include"
  echo '#include <eventtoken.h>' > "$deps/webview2-include/EventToken.h"
}

copy_json
build_gtest
fetch_webview2
if [ ! -f "$deps/lib/libsqlite3.a" ] || [ ! -f "$deps/lib/libsodium.a" ] || [ ! -f "$deps/lib/libcurl.a" ]; then
  fetch_sources
fi
build_sqlite
build_sodium
build_curl
rm -rf "$work"
touch "$deps/.complete"
publish_cached
step "dependencies ready"
