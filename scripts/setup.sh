#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, when it is missing.
# Runs as root on a Debian machine; quick when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsdl2-dev libsdl2-2.0-0 binutils-mipsel-linux-gnu
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# What the package manager says goes to standard error, so that it never
# mixes with the output of the program that runs after the set-up.
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q >&2
  apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
