#!/usr/bin/env bash
# Builds and runs every test: in a private network namespace (nothing sent can leave the machine),
# under a virtual display, with HOME pointing at a fresh temporary folder.
# DOZAD_SANITIZE=address, thread, undefined or address,undefined runs the suite built with those
# sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z ${DZ_TEST_BUILD_DIR:-} ]]; then
  # The build shows its progress on the error output and names its folder on the standard output.
  DZ_TEST_BUILD_DIR=$(bash scripts/build.sh)
  export DZ_TEST_BUILD_DIR
fi
build_dir=$DZ_TEST_BUILD_DIR

if [[ ${DZ_ISOLATED:-} != 1 ]]; then
  # Re-enter this script inside a new network namespace with only loopback and a contained
  # interface (198.51.100.2/24) that leads nowhere. A user who is not root gets a user namespace of
  # their own, and mounts of their own in it: a test thread that takes mounts of its own can then
  # go back to the process's, which it could not to mounts owned outside that user namespace.
  if [[ $(id -u) -eq 0 ]]; then userns=(); else userns=(-r --mount); fi
  exec unshare "${userns[@]}" --net -- bash -c '
    set -e
    ip link set lo up
    if ip link add dz0 type veth peer name dz1 2>/dev/null; then
      ip addr add 198.51.100.2/24 broadcast 198.51.100.255 dev dz0
      ip link set dz1 up
      ip link set dz0 up
      ip route add default dev dz0
    fi
    export DZ_ISOLATED=1
    exec bash "$0" "$@"
  ' "$0" "$@"
fi

# Leaks that third-party libraries leave at exit are not the system's.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0}
# Undefined behaviour inside third-party code, each named with its reason; any other report stops
# the program.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/ubsan.supp:print_suppressions=0:halt_on_error=1:print_stacktrace=1}
# Races inside uninstrumented third-party libraries, each named with its reason.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/tests/sanitizer/tsan.supp:print_suppressions=0}

# Characters beyond ASCII typed into windows travel as UTF-8 whatever the caller's locale: xdotool
# reads its text by the locale's character type.
export LC_CTYPE=C.UTF-8

home=$(mktemp -d /tmp/dozad-test-home.XXXXXX)
trap 'rm -rf "$home"' EXIT
export HOME=$home
export XDG_CONFIG_HOME=$home/.config

on_display() {
  if [[ -z ${DISPLAY:-} ]]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

# True when the test (as ctest names it: "Prefix/Suite.Name/Param" or "Suite.Name") drives a real
# window with xdotool.
is_window_test() {
  local test=$1
  # A prefix of an instantiated suite stands before the first "/", which then holds no ".".
  [[ $test == */* && ${test%%/*} != *.* ]] && test=${test#*/}
  local suite=${test%%.*} name=${test#*.}
  name=${name%%/*}
  grep -rlE "\b${name}\b" tests --include='*.cpp' 2>/dev/null | xargs -r grep -lE "\b${suite}\b" \
    | xargs -r grep -qE 'DZ_RUN_AS_WINDOW_TEST|XshowTestWindow|Xxdotool|XclickWhenSeen'
}

status=0
on_display ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300 "$@" || status=$?
failed_list=$build_dir/Testing/Temporary/LastTestsFailed.log
if [[ $status -ne 0 && -s $failed_list ]]; then
  # A window test's input travels through the display server, which a machine short of cores can
  # starve past any wait the test allows. Window tests that failed run once more, one at a time;
  # any other failure stands.
  all_window=1
  while IFS=: read -r _ test; do
    is_window_test "$test" || { all_window=0; break; }
  done <"$failed_list"
  if [[ $all_window == 1 ]]; then
    echo "Window tests that failed run again, one at a time:"
    sed 's/^[0-9]*:/  /' "$failed_list"
    status=0
    on_display ctest --test-dir "$build_dir" --output-on-failure --rerun-failed -j1 --timeout 300 || status=$?
  fi
fi
exit $status
