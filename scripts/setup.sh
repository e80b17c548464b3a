#!/usr/bin/env bash
# Installs every Debian package the project needs, and only those missing, so that a fresh
# machine builds and tests the whole project. With --ci, also the tools of the CI script
# (clang and its fuzzing runtime, valgrind).
#
#   bash scripts/setup.sh          # build, tests, benchmarks, Python module, CAD, browser test
#   bash scripts/setup.sh --ci     # the same, and the sanitizer/fuzzing/valgrind tools
set -euo pipefail

packages=(
  # compiler and build
  g++ cmake make pkgconf
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the batch command line
  libcli11-dev nlohmann-json3-dev
  # the design search
  libnlopt-cxx-dev
  # CAD files
  libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev
  libocct-data-exchange-dev
  # the Python module, its tests and its example
  pybind11-dev python3-dev python3-pytest python3-numpy python3-matplotlib
  # the report's browser test (headless Chromium) and the font of its plots
  chromium fonts-liberation
)
if [[ ${1:-} == --ci ]]; then
  packages+=(clang libclang-rt-14-dev valgrind)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]} == 0)) && exit 0

echo "setup: installing ${missing[*]}"
sudo=()
((EUID == 0)) || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
