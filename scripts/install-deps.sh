#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and running Tinkola need.
# Every outside tool a test runs is listed here or in scripts/packages/: a test
# fails when its tool is missing, it never skips.
#
#   install-deps.sh        everything: building, running, every test and benchmark
#   install-deps.sh run    only building and running the picker
#                          (scripts/packages/run.txt)
#
# Silent and quick when everything is already there: one dpkg-query call asks
# for every package; apt-get update only runs when something has to be
# installed.
set -euo pipefail

mode=${1:-all}
case "$mode" in
  all | run) ;;
  *) echo "usage: $0 [run]" >&2; exit 2 ;;
esac

# What `make test`, `make bench`, `make sanitize` and `make fuzz` need besides
# the lists (scripts/packages/run.txt holds what building and running need).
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
# packages separated by blanks or lines, "#" starting a comment.
here=$(dirname "$0")
add_list() {
  local line p
  while read -r line; do
    line=${line%%#*}
    for p in $line; do packages+=("$p"); done
  done <"$1"
}
if [[ "$mode" == run ]]; then
  packages=()
  add_list "$here/packages/run.txt"
else
  for list in "$here"/packages/*.txt; do
    [[ -e "$list" ]] && add_list "$list"
  done
fi

# One query for all of them: a package dpkg does not know is only missing
# from the answer (dpkg-query then ends with status 1).
declare -A wanted=()
for p in "${packages[@]}"; do wanted[$p]=1; done
declare -A installed=()
while read -r name state; do
  [[ "$state" == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${!wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${!wanted[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done

((${#missing[@]} == 0)) && exit 0

SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
