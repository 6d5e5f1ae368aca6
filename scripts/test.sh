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
  # The tests need more than the build: the browsers and their drivers, PHP and the exFAT tools;
  # the fuzz script's test what the fuzzers need; the browser tests in Firefox firefox-esr, and
  # node's puppeteer-core, which npm installs into the build folder. A user who is not root and
  # lacks only those gets every other test, and those tests skip saying why.
  if ! DOZAD_DEPS_TESTS=1 DOZAD_DEPS_FUZZ=1 DOZAD_DEPS_FIREFOX=1 \
    DOZAD_DEPS_STAMP="$DZ_TEST_BUILD_DIR/.deps-tests-checked" bash scripts/deps.sh >&2; then
    [[ $(id -u) -ne 0 ]] || exit 1
    echo "test: every other test runs; those that need the packages above skip, naming what they lack" >&2
  fi
  if ! bash scripts/deps.sh --node-packages "$DZ_TEST_BUILD_DIR" >&2; then
    [[ $(id -u) -ne 0 ]] || exit 1
    echo "test: every other test runs; the browser tests in Firefox skip for want of puppeteer-core" >&2
  fi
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

# What the run leaves in /tmp goes when it ends.
scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

# The sanitizers' option parser ends a value at a space, a comma or a colon, unless the value stands
# in double or single quotes, which it takes whole, with no escape: a suppression file is named in
# the quotes its path does not hold, or, where it holds both, through a link in a folder of ours.
suppressions=$PWD/tests/sanitizer
if [[ $suppressions == *\"* && $suppressions == *\'* ]]; then
  links=$(mktemp -d /tmp/dozad-sanitizer.XXXXXX)
  scratch+=("$links")
  ln -s "$suppressions" "$links/sanitizer"
  suppressions=$links/sanitizer
fi
suppression_file() {
  if [[ $suppressions == *\"* ]]; then printf "'%s'" "$suppressions/$1"; else printf '"%s"' "$suppressions/$1"; fi
}
# Leaks that third-party libraries leave at exit are not the system's.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(suppression_file lsan.supp):print_suppressions=0}
# Undefined behaviour inside third-party code, each named with its reason; any other report stops
# the program.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$(suppression_file ubsan.supp):print_suppressions=0:halt_on_error=1:print_stacktrace=1}
# Races inside uninstrumented third-party libraries, each named with its reason.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$(suppression_file tsan.supp):print_suppressions=0}

# The programs the tests start draw in the fonts the reference pictures were drawn in, whichever
# others the machine has (the test program names the same folder for itself and its children): the
# toolkit reads that folder alone, and the browsers and every other program that asks fontconfig a
# configuration of the tests' own that keeps that folder's fonts alone.
export JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu
export FONTCONFIG_FILE=$PWD/tests/fixtures/fonts/test-fonts.conf

# One locale for every test whatever the caller's (LC_ALL, LANG or any LC_ variable): characters as
# UTF-8, since xdotool reads the text it types into windows by the locale's character type, and all
# else as in C (numbers, and the messages of the tools the tests run). LC_ALL outranks every other
# locale variable, and LANGUAGE would still pick the messages' language.
unset LANGUAGE
export LC_ALL=C.UTF-8

# A build that a test makes (the fuzz script's) goes through the compiler cache that the build used,
# which the fresh HOME below would hide: its folder and configuration are named as they are now.
if command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir)
  export CCACHE_DIR
  ccache_config=$(ccache --show-stats --verbose 2>/dev/null | sed -n 's/^Config file: *//p')
  if [[ -z ${CCACHE_CONFIGPATH:-} && -n $ccache_config ]]; then
    export CCACHE_CONFIGPATH=$ccache_config
  fi
fi

home=$(mktemp -d /tmp/dozad-test-home.XXXXXX)
scratch+=("$home")
export HOME=$home
export XDG_CONFIG_HOME=$home/.config

# xvfb-run hands the display server its authority file's path unquoted: in its own folder under a
# temporary folder whose path holds a space (TMPDIR) the server would read another file, and no
# client could open the display. The file goes in a folder of the run's own under /tmp.
display_auth=$(mktemp -d /tmp/dozad-display.XXXXXX)
scratch+=("$display_auth")
on_display() {
  if [[ -z ${DISPLAY:-} ]]; then
    xvfb-run -a -f "$display_auth/Xauthority" -s "-screen 0 1280x1024x24" "$@"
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

# Each test that skipped, with the reason it gave (CTest's summary names them without one), taken
# from the log of the run, where each test's output stands as it ended: Google Test's "Skipped"
# line, then the reason up to the blank line.
print_skip_reasons() {
  local log=$build_dir/Testing/Temporary/LastTest.log
  [[ -s $log ]] || return 0
  awk '
    /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); reason = ""; taking = 0; next }
    /: Skipped$/ && reason == "" { taking = 1; next }
    taking && ($0 == "" || /^\[  SKIPPED \]/) { taking = 0; next }
    taking { reason = reason (reason == "" ? "" : " ") $0; next }
    (/^Skip regular expression found in output/ || /^Test Skipped/) && name != "" { print name ": " (reason == "" ? "(no reason given)" : reason); name = "" }
  ' "$log" | sort -t: -k2 | sed 's/^/  /' | { if IFS= read -r first; then
    echo "Tests that skipped, each with its reason:"
    printf '%s\n' "$first"
    cat
  fi; }
}

failed_list=$build_dir/Testing/Temporary/LastTestsFailed.log
# The list is this run's alone: an earlier run's must not name tests to run again.
rm -f "$failed_list"
status=0
on_display ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 300 "$@" || status=$?
print_skip_reasons
if [[ $status -ne 0 && -s $failed_list ]]; then
  # A window test's input travels through the display server, which a machine short of cores can
  # starve past any wait the test allows. Window tests that failed run once more, one at a time,
  # whatever else failed, and that run decides for them; any other failure stands.
  window_failed=() other_failed=()
  while IFS= read -r line; do
    if is_window_test "${line#*:}"; then window_failed+=("$line"); else other_failed+=("$line"); fi
  done <"$failed_list"
  status=0
  [[ ${#other_failed[@]} -eq 0 ]] || status=1
  if [[ ${#window_failed[@]} -gt 0 ]]; then
    echo "Window tests that failed run again, one at a time:"
    printf '  %s\n' "${window_failed[@]#*:}"
    # ctest runs again what its list of failed tests names: only the window tests.
    printf '%s\n' "${window_failed[@]}" >"$failed_list"
    rerun=0
    on_display ctest --test-dir "$build_dir" --output-on-failure --rerun-failed -j1 --timeout 300 || rerun=$?
    [[ $rerun -eq 0 ]] || status=1
    # The list names every test that still fails, for a later --rerun-failed.
    if [[ ${#other_failed[@]} -gt 0 ]]; then
      { [[ $rerun -eq 0 ]] || cat "$failed_list"; printf '%s\n' "${other_failed[@]}"; } >"$failed_list.all"
      sort -t: -k1,1n -u "$failed_list.all" >"$failed_list"
      rm -f "$failed_list.all"
    fi
  fi
  if [[ ${#other_failed[@]} -gt 0 ]]; then
    echo "Tests that failed and drive no window (not run again):"
    printf '  %s\n' "${other_failed[@]#*:}"
  fi
fi
exit $status
