#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need. As root it runs apt-get itself;
# otherwise it prints the exact line to run and stops.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  juce-modules-source liblua5.3-dev libcurl4-openssl-dev
  libgtk-3-dev libwebkit2gtk-4.0-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth iproute2 util-linux zip unzip python3 python3-ezdxf libpng-dev libjpeg-dev zlib1g-dev
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -eq 0 ]]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "deps: missing packages; run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
