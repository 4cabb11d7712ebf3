#!/usr/bin/env bash
# Builds and runs every test: first the check that every include points down the layers,
# then a normal build and an address + undefined-behaviour sanitizer build, each with the
# whole CTest suite. The normal build also compiles the benchmarks and gives them a
# short smoke run. Then, where clang 14 and its fuzzer runtime are installed, each fuzzer
# runs for a minute from its corpus (DOZ_FUZZ_SECONDS, 0 to skip).
# It installs nothing: it names the packages that are missing (scripts/deps.sh
# installs them, as .ci/run does before it) and builds and tests the rest without the
# parts that need them, as the build says. Under CI (CI set) a missing package fails
# the run, and the driver image is required.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

if ! ./scripts/deps.sh --check; then
  if [ -n "${CI:-}" ]; then
    echo "test: CI needs every package above (.ci/run installs them with scripts/deps.sh)" >&2
    exit 1
  fi
  echo "test: going on without the packages above; the parts needing them are left out" >&2
fi
# Before any build: every #include points down the layers (docs/design.md).
python3 scripts/check_layers.py
require=()
[ -n "${CI:-}" ] && require=(-DDOZ_REQUIRE_IMAGE=ON)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZ_BUILD_BENCHMARKS=ON "${require[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOZ_SANITIZE=ON "${require[@]}"
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

fuzz_seconds="${DOZ_FUZZ_SECONDS:-60}"
probe="$(mktemp -d)"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/probe.cpp"
if [ "$fuzz_seconds" -gt 0 ] && command -v clang++-14 > /dev/null &&
   clang++-14 -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2> /dev/null; then
  rm -rf "$probe"
  ./fuzz/run.sh "$fuzz_seconds" all
else
  rm -rf "$probe"
  echo "fuzz: skipped (needs clang++-14 and libclang-rt-14-dev)"
fi
