# Sourced by the build scripts: the compiler cache, kept outside the clone (ccache's own
# folder, ~/.cache/ccache), so a second clone or a build folder of its own (the release
# round trip) compiles only what differs. Paths inside the clone reach the compiler relative to
# the build folder, where the build's second macro prefix map makes __FILE__ relative to the
# clone; the first map, which names the clone's own folder, is left out of the hash, so the
# same source in another clone hits. The test programs' precompiled header needs ccache's
# leave to look past the header's time stamps. Sets the array cache_launcher for cmake.
cache_launcher=()
if command -v ccache >/dev/null 2>&1 && [ "${NORVANE_CCACHE:-1}" != 0 ]; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
  export CCACHE_IGNOREOPTIONS="${CCACHE_IGNOREOPTIONS:--fmacro-prefix-map=/*}"
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  cache_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
