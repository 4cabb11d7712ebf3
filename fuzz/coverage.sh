#!/usr/bin/env bash
# Line coverage of the driver's sources reached by a fuzzer's corpus: builds the
# fuzzers with clang's source-based coverage in build-fuzz-cov/, replays every input
# of the given corpus directories once and prints the per-file report for src/.
# Usage: fuzz/coverage.sh table|script|lockstep [CORPUS_DIR...]   (default: the committed corpus)
set -euo pipefail
cd "$(dirname "$0")/.."
name="${1:?table, script or lockstep}"
shift
dirs=("$@")
[ "${#dirs[@]}" -eq 0 ] && dirs=("fuzz/corpus/$name")

cmake -S . -B build-fuzz-cov -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOZ_BUILD_FUZZERS=ON -DDOZ_BUILD_TESTS=OFF -DDOZ_BUILD_IMAGE=ON \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" > /dev/null
cmake --build build-fuzz-cov -j "${BUILD_JOBS:-$(nproc)}" --target "${name}_fuzzer"

out="build-fuzz-cov/$name"
rm -rf "$out" && mkdir -p "$out"
LLVM_PROFILE_FILE="$out/%p.profraw" "./build-fuzz-cov/fuzz/${name}_fuzzer" -runs=0 "${dirs[@]}" > /dev/null 2>&1
llvm-profdata-14 merge -sparse "$out"/*.profraw -o "$out/merged.profdata"
llvm-cov-14 report "./build-fuzz-cov/fuzz/${name}_fuzzer" -instr-profile="$out/merged.profdata" \
  "$PWD/src" "$PWD/include" -ignore-filename-regex='(src|include/doz)/(platform|host|emulator)/'
