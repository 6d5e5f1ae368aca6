#!/usr/bin/env bash
# Builds the panel (quickly when nothing changed) and runs it. Extra arguments are passed to the
# application.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(bash scripts/build.sh --target ZMODozad)
exec "$build_dir/ZMO Dozad" "$@"
