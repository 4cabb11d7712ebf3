#!/usr/bin/env bash
# The distribution packages the build and every test need. With --check it only names
# those not installed and returns 1 if any is missing; without it, it installs them
# (as root, with apt-get, non-interactively), as .ci/run does on a fresh machine.
# Usage: scripts/deps.sh [--check]
set -euo pipefail
packages=(cmake ninja-build g++ clang-14 libclang-rt-14-dev lld llvm-14 nasm libunicorn-dev
          libgtest-dev libgmock-dev libbenchmark-dev libpng-dev zlib1g-dev
          chromium nodejs time emscripten pkg-config man-db gerbv python3 nlohmann-json3-dev
          libmicrohttpd-dev)
check_only=0
case "${1:-}" in
  --check) check_only=1 ;;
  "") ;;
  *) echo "usage: scripts/deps.sh [--check]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ "${#missing[@]}" -eq 0 ] && exit 0
if [ "$check_only" = 1 ]; then
  echo "deps: not installed: ${missing[*]} (sudo ./scripts/deps.sh installs them)" >&2
  exit 1
fi
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get > /dev/null; then
  echo "deps: not installed: ${missing[*]} (run as root: apt-get install ${missing[*]})" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
