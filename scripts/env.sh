# Sourced by the scripts that build or run the program. Reads BUILD_DIR, BUILD_JOBS and
# CMAKE_BUILD_TYPE; gives Qt a private runtime folder where no desktop login has set one.
BUILD_DIR=${BUILD_DIR:-build}
BUILD_JOBS=${BUILD_JOBS:-$(nproc)}
CMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo}
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "$XDG_RUNTIME_DIR" ]; then
  XDG_RUNTIME_DIR=${TMPDIR:-/tmp}/hvn-runtime-$(id -u)
  mkdir -p "$XDG_RUNTIME_DIR"
  # Another user's folder of that name is no private folder.
  [ -O "$XDG_RUNTIME_DIR" ] || XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 0700 "$XDG_RUNTIME_DIR"
fi
export XDG_RUNTIME_DIR
# ccache reuses objects built with a precompiled header only when told the header is trusted.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

# Configures BUILD_DIR with the given extra options (ccache when there; HVN_WERROR=ON makes a
# warning an error, as CI does). A new build folder uses Ninja when there: it starts a target's
# files before the libraries it links are linked, which keeps both jobs busy; a folder made
# with Make keeps it.
hvn_configure() {
  local launcher=() generator=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  [ ! -f "$BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null && generator=(-G Ninja)
  cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE="$CMAKE_BUILD_TYPE" \
    -DHVN_WERROR="${HVN_WERROR:-OFF}" "${launcher[@]}" "$@" >/dev/null
}
