#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config git qt6-base-dev libpng-dev libjpeg-dev zlib1g-dev
          libdeflate-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra
          libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev
          libcpp-httplib-dev)
if [ "${1:-}" = "--tests" ]; then
  # python3-aiosmtpd: a real mail server for the alerts; chromium, its driver and Selenium: the
  # station page tried in a real browser; clang-format: the CI's format check (scripts/format.sh).
  packages+=(python3-pyftpdlib python3-aiosmtpd python3-openssl xvfb xauth clang clang-format
             chromium chromium-driver python3-selenium)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  echo "Not root: using sudo for apt-get."
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Not root and no sudo: please install as root: apt-get install ${missing[*]}" >&2
  exit 1
fi
