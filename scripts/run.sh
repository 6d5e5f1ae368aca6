#!/usr/bin/env bash
# Builds the panel and runs it. Extra arguments are passed to the application.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(bash scripts/build.sh --target ZMODozad | tail -n 1)
exec "$build_dir/ZMO Dozad" "$@"
