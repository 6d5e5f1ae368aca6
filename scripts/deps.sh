#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. As root it runs apt-get itself;
# otherwise it prints the line to run as root and stops.
# DOZAD_DEPS_FUZZ=1 adds what scripts/fuzz.sh alone needs (clang and its libFuzzer runtime).
# With DOZAD_DEPS_STAMP naming a file, a successful check touches it, and a later run skips the
# check while that file is newer than this script and than the system's package list.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source liblua5.3-dev lua5.3 libcurl4-openssl-dev libssl-dev
  libgtk-3-dev libwebkit2gtk-4.0-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxdamage-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-utils iproute2 util-linux zip unzip python3 python3-ezdxf openssl libpng-dev libjpeg-dev libjpeg62-turbo-dev
  zlib1g-dev locales imagemagick
  libpugixml-dev libspng-dev
  chromium chromium-driver webkit2gtk-driver python3-selenium
  php-cli php-xml
  exfat-fuse exfatprogs
)
if [[ ${DOZAD_DEPS_FUZZ:-} == 1 ]]; then
  packages+=(clang libclang-rt-14-dev)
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
  apt-get update -qq
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "deps: missing packages: ${missing[*]}" >&2
  echo "deps: installing them needs root; as root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
