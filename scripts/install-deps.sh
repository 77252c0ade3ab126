#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Tinkola need.
# Every outside tool a test runs is listed here or in scripts/packages/: a test
# fails when its tool is missing, it never skips.
# Silent and quick when everything is already there; apt-get update only runs
# when something has to be installed.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config make
  clang libclang-rt-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev libbenchmark-dev
  # libraries the code links
  zlib1g-dev libpcre2-dev libzip-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # GUI tests and end-to-end runs
  xvfb xauth
  # outside references used by tests and benchmarks
  libssl-dev openssl rhash librhash-dev libinih-dev
  python3 python3-crcmod zip unzip
  libc-bin locales        # iconv; localedef and the locale sources it builds from
  coreutils               # base64
)

# Each subsystem names what its tests and tools need in a list of its own,
# one package a line, "#" starting a comment.
here=$(dirname "$0")
for list in "$here"/packages/*.txt; do
  [[ -e "$list" ]] || continue
  while read -r line; do
    line=${line%%#*}
    for p in $line; do packages+=("$p"); done
  done <"$list"
done

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

((${#missing[@]} == 0)) && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
