#!/usr/bin/env bash
# Installs the distribution packages the build and every test need, those not yet
# installed. Needs root and apt-get; without them it lists what is missing and returns 1.
set -euo pipefail
packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev lld llvm-14 nasm libunicorn-dev
          libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
          chromium nodejs time emscripten pkg-config man-db nlohmann-json3-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get > /dev/null; then
  echo "deps: not installed: ${missing[*]} (run as root: apt-get install ${missing[*]})" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
