#!/usr/bin/env bash
# Builds the benchmark suite and runs it, anchors included, then prints the tables of
# BENCHMARKS.md from the run.
#
#   scripts/bench.sh [doz_bench options]     e.g. --benchmark_filter=fill_rect
#
# The build (build-bench) uses the project's default optimisation, RelWithDebInfo. The
# raw results go to build-bench/bench-results.json (DOZ_BENCH_OUT overrides). Each benchmark runs
# five times, the repetitions of all benchmarks interleaved in random order so that a
# change in the machine's load falls on the driver and its anchors alike, and the
# median is reported.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${DOZ_BENCH_OUT:-build-bench/bench-results.json}"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZ_BUILD_BENCHMARKS=ON \
  -DDOZ_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target doz_bench -j 4 >/dev/null
./build-bench/bench/doz_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
python3 scripts/bench_table.py "$out"
