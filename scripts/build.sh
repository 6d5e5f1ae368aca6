#!/usr/bin/env bash
# Configures and builds into build/ (or $DOZAD_BUILD_DIR). DOZAD_SANITIZE=address|thread builds
# with that sanitizer into its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

build_dir=${DOZAD_BUILD_DIR:-build}
sanitize=${DOZAD_SANITIZE:-}
if [[ -n $sanitize && -z ${DOZAD_BUILD_DIR:-} ]]; then
  build_dir="build-$sanitize"
fi

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_NOHASHDIR=1
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZAD_SANITIZE="$sanitize" >/dev/null
cmake --build "$build_dir" -j"$(nproc)" "$@"
echo "$build_dir"
