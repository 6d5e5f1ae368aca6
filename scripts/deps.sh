#!/usr/bin/env bash
# Installs the Debian 12 packages the panel's build needs (scripts/build.sh and scripts/run.sh ask
# for these alone). As root it runs apt-get itself; otherwise it prints the line to run as root and
# stops.
# DOZAD_DEPS_TESTS=1 adds what the tests need besides (the browsers and their drivers, Selenium, PHP,
# the exFAT tools, the fonts), which the test command asks for.
# DOZAD_DEPS_FUZZ=1 adds what scripts/fuzz.sh alone needs (clang and its libFuzzer runtime).
# DOZAD_DEPS_FIREFOX=1 adds what the browser tests need to run in Firefox (Debian's firefox-esr, and
# npm where node has none).
# With DOZAD_DEPS_STAMP naming a file, a successful check touches it, and a later run skips the
# check while that file is newer than this script and than the system's package list.
# apt-get waits (DOZAD_APT_LOCK_WAIT seconds, 300 unless set) for a package manager that another
# process runs, such as a new machine's first upgrades, and past that says so.
#
# `deps.sh --node-packages FOLDER` installs instead the node packages the tests use, at the versions
# tests/fixtures/http/package-lock.json pins (puppeteer-core, which drives the system's Firefox), into
# FOLDER/node_modules (the build folder's), with npm; no browser is downloaded. Nothing is asked of
# the registry while FOLDER holds those versions already.
set -euo pipefail

lock_wait=${DOZAD_APT_LOCK_WAIT:-300}

# apt-get with the arguments, waiting up to lock_wait seconds, by the clock, for the locks of a
# package manager that another process holds: dpkg's own lock through apt's timeout, the others
# (the package lists', the download folder's), which apt does not wait for, by trying again.
apt_get() {
  local told status deadline=$((SECONDS + lock_wait)) said=
  told=$(mktemp)
  while :; do
    status=0
    # Its errors are read from the file once it has ended (a copy made on the way could still be
    # behind when they are read), then shown.
    apt-get -o DPkg::Lock::Timeout="$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@" 2>"$told" || status=$?
    cat "$told" >&2
    if [[ $status -eq 0 ]] || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$told"; then
      rm -f "$told"
      return $status
    fi
    if ((SECONDS >= deadline)); then
      rm -f "$told"
      echo "deps: another package manager (named above) still holds its lock after ${lock_wait} s;" \
        "run this again once it has finished" >&2
      return $status
    fi
    if [[ -z $said ]]; then
      echo "deps: waiting up to ${lock_wait} s for the package manager that holds the lock" >&2
      said=1
    fi
    sleep 2
  done
}

# The node packages of the tests into $1/node_modules; see above.
node_packages() {
  local folder=$1 pins lock_sum
  pins="$(dirname "${BASH_SOURCE[0]}")/../tests/fixtures/http"
  lock_sum=$(sha256sum <"$pins/package-lock.json")
  if [[ -f $folder/node_modules/.dozad-installed && $(<"$folder/node_modules/.dozad-installed") == "$lock_sum" ]]; then
    return 0
  fi
  if ! command -v npm >/dev/null; then
    echo "deps: npm is needed to install puppeteer-core for the browser tests in Firefox" \
      "(DOZAD_DEPS_FIREFOX=1 bash scripts/deps.sh installs it)" >&2
    return 1
  fi
  echo "deps: installing the tests' node packages into $folder/node_modules"
  mkdir -p "$folder"
  cp "$pins/package.json" "$pins/package-lock.json" "$folder/"
  # The browser is the system's: neither puppeteer nor any package's install script downloads one.
  if ! PUPPETEER_SKIP_DOWNLOAD=1 npm ci --prefix "$folder" --ignore-scripts --no-audit --no-fund >&2; then
    echo "deps: npm could not install the tests' node packages into $folder/node_modules" >&2
    return 1
  fi
  echo "$lock_sum" >"$folder/node_modules/.dozad-installed"
}

if [[ ${1:-} == --node-packages ]]; then
  node_packages "${2:?deps.sh --node-packages FOLDER}"
  exit
fi

# The panel's build: what builds and runs build/ZMO Dozad, and the test and benchmark programs that
# the build makes beside it.
packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source liblua5.3-dev lua5.3 libcurl4-openssl-dev libssl-dev
  libgtk-3-dev libwebkit2gtk-4.0-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxdamage-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils iproute2 util-linux zip unzip python3 python3-ezdxf openssl libpng-dev libjpeg-dev libjpeg62-turbo-dev
  zlib1g-dev locales imagemagick
  libpugixml-dev libspng-dev
)
# What the tests need besides the build's, as the README's "What the tests need" gives it (a test
# holds the two to each other): a package added here goes into that table too.
test_packages=(
  chromium chromium-driver webkit2gtk-driver python3-selenium
  php-cli php-xml nftables
  exfat-fuse exfatprogs
  fonts-dejavu-core fonts-liberation
)
if [[ ${DOZAD_DEPS_TESTS:-} == 1 ]]; then
  packages+=("${test_packages[@]}")
fi
if [[ ${DOZAD_DEPS_FUZZ:-} == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [[ ${DOZAD_DEPS_FIREFOX:-} == 1 ]]; then
  packages+=(firefox-esr)
  # Debian's npm brings Debian's node where there is none; a node installed otherwise brings its own.
  command -v npm >/dev/null || packages+=(npm)
fi

stamp=${DOZAD_DEPS_STAMP:-}
package_list=${DOZAD_DPKG_STATUS:-/var/lib/dpkg/status}
if [[ -n $stamp && -f $stamp && $stamp -nt ${BASH_SOURCE[0]} && $stamp -nt $package_list ]]; then
  exit 0
fi

# One query for every package; a package it does not report as installed is missing.
declare -A installed=()
while read -r name _ ok state; do
  if [[ $ok == ok && $state == installed ]]; then
    installed[$name]=1
  fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  if [[ -z ${installed[$p]:-} ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  if [[ -n $stamp ]]; then
    mkdir -p "$(dirname "$stamp")" && touch "$stamp"
  fi
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_get update -qq
  apt_get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: installing them needs root; as root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
