#!/usr/bin/env bash
# Configures and builds into build/ (or $DOZAD_BUILD_DIR). DOZAD_SANITIZE=address, thread, undefined
# or address,undefined builds with those sanitizers into a folder of their own (build-address,undefined
# becomes build-address-undefined). The build's progress goes to the error output; the standard
# output holds one line, the build folder, so that callers can take it with $(...).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${DOZAD_BUILD_DIR:-build}
sanitize=${DOZAD_SANITIZE:-}
if [[ -n $sanitize && -z ${DOZAD_BUILD_DIR:-} ]]; then
  build_dir="build-${sanitize//,/-}"
fi

# A build folder configured for another source folder (a copy of the tree taken with its build
# folder) would make cmake fail, or build into the other tree's folder: it is moved aside, and
# configured anew below.
home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build_dir/CMakeCache.txt" 2>/dev/null || true)
if [[ -n $home && $(cd "$home" 2>/dev/null && pwd -P) != "$(pwd -P)" ]]; then
  aside="${build_dir%/}-stale-$(date +%Y%m%d%H%M%S)-$$"
  mv "$build_dir" "$aside"
  echo "build.sh: $build_dir was configured for $home; moved aside to $aside, configuring anew" >&2
fi

mkdir -p "$build_dir"
DOZAD_DEPS_STAMP="$build_dir/.deps-checked" bash scripts/deps.sh >&2

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_NOHASHDIR=1
# A folder configured before with the same sanitizer is not configured again: the build itself
# re-runs the configuration whenever the build files or the source lists change.
if [[ ! -f $build_dir/CMakeFiles/cmake.check_cache ]] \
  || ! grep -qx "DOZAD_SANITIZE:STRING=$sanitize" "$build_dir/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZAD_SANITIZE="$sanitize" >&2
fi
cmake --build "$build_dir" -j"$(nproc)" "$@" >&2
echo "$build_dir"
