#!/usr/bin/env bash
# Builds and runs every benchmark: in a private network namespace (nothing sent can leave the
# machine), under a virtual display of its own (the page benchmarks put windows up). Extra
# arguments go to the benchmark program, for example
#   bash scripts/bench.sh --benchmark_filter=MeterPage --benchmark_repetitions=5
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=$(bash scripts/build.sh)
if [[ $(id -u) -eq 0 ]]; then userns=(); else userns=(-r); fi
# xvfb-run hands the display server its authority file's path unquoted, which a temporary folder
# whose path holds a space (TMPDIR) would break: the file goes in a folder of the run's own.
display_auth=$(mktemp -d /tmp/dozad-display.XXXXXX)
trap 'rm -rf "$display_auth"' EXIT
# Loopback plus a contained interface (198.51.100.2/24) that leads nowhere, as the tests have it.
xvfb-run -a -f "$display_auth/Xauthority" -s "-screen 0 1280x1024x24" unshare "${userns[@]}" --net -- \
  sh -c 'ip link set lo up
    if ip link add dz0 type veth peer name dz1 2>/dev/null; then
      ip addr add 198.51.100.2/24 broadcast 198.51.100.255 dev dz0
      ip link set dz1 up
      ip link set dz0 up
      ip route add default dev dz0
    fi
    exec "$0" "$@"' "$build_dir/tests/dozad_bench" "$@"
