#!/usr/bin/env bash
# Builds the benchmark suite and runs it, anchors included, then prints the tables of
# BENCHMARKS.md from the run.
#
#   scripts/bench.sh [doz_bench options]     e.g. --benchmark_filter=fill_rect
#
# The build (build-bench) uses the project's default optimisation, RelWithDebInfo. The
# suite runs DOZ_BENCH_RUNS times (3 unless set) as separate processes; in each run
# every benchmark is repeated seven times, the repetitions of all benchmarks interleaved
# in random order so that a change in the machine's load falls on the driver and its
# anchors alike, and the median is kept. The goals' ratios are the medians over the
# runs. The raw results go to build-bench/bench-results-N.json (DOZ_BENCH_OUT sets the
# stem). DOZ_BENCH_CPU pins the runs to one CPU (taskset -c). DOZ_BENCH_GOALS=1 runs
# only the benchmarks of the goals' tables (options given still apply after it).
set -euo pipefail
cd "$(dirname "$0")/.."
stem="${DOZ_BENCH_OUT:-build-bench/bench-results}"
runs="${DOZ_BENCH_RUNS:-3}"
pin=()
[ -n "${DOZ_BENCH_CPU:-}" ] && pin=(taskset -c "$DOZ_BENCH_CPU")
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZ_BUILD_BENCHMARKS=ON \
  -DDOZ_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target doz_bench -j 4 >/dev/null
goals='^(fill_rect/720x348/(doz|memset_banks|paired)|invert_rect/720x348/(doz|xor_banks)|save_restore_rect/720x182/'
goals+='|board/|thick_segment_window/|thick_segment/general_w12/round/|short_lines/|circle/r150/|filled_circle/r150/'
goals+='|line/vertical/348/|line/diagonal/348/(doz|rmw|paired_rmw)|fill_rect/1x1/)'
filter=()
[ -n "${DOZ_BENCH_GOALS:-}" ] && filter=(--benchmark_filter="$goals")
outs=()
for run in $(seq 1 "$runs"); do
  out="$stem-$run.json"
  "${pin[@]}" ./build-bench/bench/doz_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_out="$out" \
    --benchmark_out_format=json "${filter[@]}" "$@" >/dev/null
  outs+=("$out")
done
python3 scripts/bench_table.py "${outs[@]}"
