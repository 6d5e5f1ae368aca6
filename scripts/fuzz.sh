#!/usr/bin/env bash
# Builds the fuzz targets (clang with libFuzzer, address and undefined-behaviour sanitizers) into
# build-fuzz/ (or $DOZAD_FUZZ_BUILD_DIR) and runs them: every target, or the one named, each for the
# seconds given (default 180). Usage: scripts/fuzz.sh [target|all] [seconds]
#
# A target starts from its seed corpus and kept regression inputs in tests/fuzz/; the inputs it
# finds go to <build>/corpus/<target>/, its output to <build>/logs/<target>.log, and an input that
# makes it fail to <build>/crashes/<target>/ (keep it in tests/fuzz/regressions/<target>/ once the
# fault is mended). Every target runs in a network namespace of its own when the system allows
# one, with HOME pointing at a fresh temporary folder. DOZAD_FUZZ_JOBS runs that many targets at
# once (default 1); DOZAD_FUZZ_ARGS adds libFuzzer options. The exit status is 1 when a target
# failed.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:-all}
seconds=${2:-180}
jobs=${DOZAD_FUZZ_JOBS:-1}
build_dir=${DOZAD_FUZZ_BUILD_DIR:-build-fuzz}
read -r -a extra_args <<< "${DOZAD_FUZZ_ARGS:-}"

# The targets are the build's list.
mapfile -t all_targets < <(sed -n '/^set(DZ_FUZZ_TARGETS/,/)/p' tests/fuzz/CMakeLists.txt \
  | sed -e 's/set(DZ_FUZZ_TARGETS//' -e 's/)//' | tr ' ' '\n' | sed '/^$/d')
if [[ $target == all ]]; then
  targets=("${all_targets[@]}")
elif printf '%s\n' "${all_targets[@]}" | grep -qx -- "$target"; then
  targets=("$target")
else
  echo "fuzz: no target named $target; the targets: ${all_targets[*]}" >&2
  exit 2
fi
if ! [[ $seconds =~ ^[0-9]+$ ]] || [[ $seconds -lt 1 ]]; then
  echo "fuzz: seconds must be a positive whole number, not $seconds" >&2
  exit 2
fi

mkdir -p "$build_dir"
DOZAD_DEPS_FUZZ=1 DOZAD_DEPS_STAMP="$build_dir/.deps-checked" bash scripts/deps.sh >&2

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(pwd)}
export CCACHE_NOHASHDIR=1
# The fuzz programs never tell when they were built: the toolkit's source that reads the compile
# time comes from the compiler cache like every other, where it would be compiled anew each time.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-time_macros}
if [[ ! -f $build_dir/CMakeFiles/cmake.check_cache ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DDOZAD_FUZZ=ON \
    -DDOZAD_TESTS=OFF >&2
fi
build_targets=()
for t in "${targets[@]}"; do build_targets+=(--target "fuzz_$t"); done
cmake --build "$build_dir" -j"$(nproc)" "${build_targets[@]}" >&2

isolate=()
if unshare -r --net true 2>/dev/null; then
  isolate=(unshare -r --net --)
fi

# Runs one target to the end; its summary line goes to <build>/logs/<target>.summary.
run_target() {
  local t=$1
  local home corpus crashes log status runs took
  home=$(mktemp -d /tmp/dozad-fuzz-home.XXXXXX)
  corpus="$build_dir/corpus/$t"
  crashes="$build_dir/crashes/$t"
  log="$build_dir/logs/$t.log"
  mkdir -p "$corpus" "$crashes" "$build_dir/logs"
  # The source tree is only read: the kept regression inputs are given when the target has any.
  local inputs=("$corpus" "tests/fuzz/corpus/$t")
  [[ -d tests/fuzz/regressions/$t ]] && inputs+=("tests/fuzz/regressions/$t")
  status=0
  HOME=$home XDG_CONFIG_HOME=$home/.config "${isolate[@]}" "$build_dir/tests/fuzz/fuzz_$t" \
    -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "${extra_args[@]}" "${inputs[@]}" > "$log" 2>&1 || status=$?
  rm -rf "$home"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [[ $status -eq 0 ]]; then
    echo "fuzz: $t: ${runs:-?} inputs in ${took:-?} s, no fault" > "$build_dir/logs/$t.summary"
  else
    echo "fuzz: $t: FAILED (status $status) after ${runs:-?} inputs; see $log and $crashes/" \
      > "$build_dir/logs/$t.summary"
  fi
  return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
  if [[ $running -ge $jobs ]]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  echo "fuzz: running $t for $seconds s" >&2
  run_target "$t" &
  running=$((running + 1))
done
while [[ $running -gt 0 ]]; do
  wait -n || failed=1
  running=$((running - 1))
done
for t in "${targets[@]}"; do cat "$build_dir/logs/$t.summary"; done
exit "$failed"
