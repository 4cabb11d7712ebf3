#!/usr/bin/env bash
# Builds the fuzzers with clang 14 (address, undefined-behaviour and fuzzer
# instrumentation) in build-fuzz/ and runs each from its committed corpus for
# SECONDS seconds (default 60); the lock-step fuzzer, which emulates the real image
# beside the native driver, for LOCKSTEP_SECONDS (default SECONDS), and only where the
# image's tools are installed. The time includes the replay of the committed corpus,
# which libFuzzer does first (smallest inputs first) and does not count: a run still
# replaying when its time is up is stopped there, as one that fuzzes is. The tests
# fuzz.*_corpus replay every committed input in any case. New inputs go to a scratch corpus (CORPUS_DIR, default
# a temporary directory), never into the repository; a finding stops the run with
# status 1 and leaves its input in ARTIFACT_DIR (default build-fuzz/artifacts).
# table-arena and script-arena are the table and script fuzzers with DOZ_FUZZ_ARENA set:
# the host's addresses reach the DOS control blocks, each from its fuzzer's corpus.
# Usage: fuzz/run.sh [SECONDS] [table|script|gerber|table-arena|script-arena|lockstep|all]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
which="${2:-all}"
jobs="${FUZZ_JOBS:-1}"

lockstep_seconds="${LOCKSTEP_SECONDS:-$seconds}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDOZ_BUILD_FUZZERS=ON -DDOZ_BUILD_TESTS=OFF -DDOZ_BUILD_IMAGE=ON > /dev/null
targets=(table_fuzzer script_fuzzer gerber_fuzzer)
have_lockstep=0
build_targets="$(cmake --build build-fuzz --target help)"
if grep -q '^lockstep_fuzzer:' <<< "$build_targets"; then
  targets+=(lockstep_fuzzer)
  have_lockstep=1
fi
cmake --build build-fuzz -j "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}"

if [ -n "${CORPUS_DIR:-}" ]; then
  corpus_root="$CORPUS_DIR"
else
  corpus_root="$(mktemp -d)"
  trap 'rm -rf "$corpus_root"' EXIT
fi
artifacts="${ARTIFACT_DIR:-$PWD/build-fuzz/artifacts}"
mkdir -p "$artifacts"

run() {
  local name="$1" time="$2" timeout="$3"
  shift 3
  local fuzzer="${name%-arena}"
  local environment=()
  [ "$fuzzer" != "$name" ] && environment=(DOZ_FUZZ_ARENA=1)
  mkdir -p "$corpus_root/$name"
  echo "fuzz: $name for ${time}s (scratch corpus $corpus_root/$name)"
  local fork=()
  [ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
  # libFuzzer's own limit is checked only once the corpus replay is over; an interrupt
  # at the same time ends the replay too. How an interrupted run ends depends on its
  # form (status 72 for one process; with -fork the parent may end with another status,
  # or be killed outright), so a run that lasted its time is taken as stopped by it
  # unless its log shows a finding: a unit written out (a crash, a timeout, an
  # out-of-memory), a sanitizer's or libFuzzer's error, or a nonzero count of them.
  # A unit slower than ten seconds is written out too ("slow-unit-"): that is no
  # finding unless it passes the timeout, which is reported as an error of its own.
  local status=0 start=$SECONDS
  timeout --preserve-status --signal=INT --kill-after=60 "$time" \
  env "${environment[@]}" "./build-fuzz/fuzz/${fuzzer}_fuzzer" "${fork[@]}" -max_total_time="$time" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$@" \
    "$corpus_root/$name" "fuzz/corpus/$fuzzer" 2> "$corpus_root/$name.log" || status=$?
  local log="$corpus_root/$name.log" found=0
  if grep -E 'Test unit written to|^==[0-9]+== ?ERROR|deadly signal' "$log" | grep -qv 'slow-unit-' ||
     grep -qE 'oom/timeout/crash: ([0-9]*[1-9][0-9]*/[0-9]+/[0-9]+|[0-9]+/[0-9]*[1-9][0-9]*/[0-9]+|[0-9]+/[0-9]+/[0-9]*[1-9][0-9]*)' "$log"; then
    found=1
  fi
  [ "$found" = 1 ] && [ "$status" -eq 0 ] && status=1  # e.g. timeouts a run of workers went on past
  if [ "$status" -ne 0 ] && [ "$found" = 0 ] && [ $((SECONDS - start)) -ge "$time" ]; then
    status=0
    echo "fuzz: $name stopped when its time was up"
  fi
  [ "$status" -eq 0 ] || {
    tail -n 60 "$corpus_root/$name.log" >&2
    echo "fuzz: $name found a problem; its input is in $artifacts" >&2
    return 1
  }
  # A single run ends with its DONE line and stats, a run of several workers with its
  # last progress line; an empty match is no failure.
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|DONE|^#[0-9]+: cov' \
    "$corpus_root/$name.log" | tail -n 3 || true
}

status=0
if [ "$which" = all ] || [ "$which" = table ]; then run table "$seconds" 20 || status=1; fi
if [ "$which" = all ] || [ "$which" = script ]; then run script "$seconds" 20 -max_len=4096 -dict=fuzz/script.dict || status=1; fi
if [ "$which" = all ] || [ "$which" = gerber ]; then run gerber "$seconds" 20 -max_len=4096 || status=1; fi
if [ "$which" = all ] || [ "$which" = table-arena ]; then run table-arena "$seconds" 20 || status=1; fi
if [ "$which" = all ] || [ "$which" = script-arena ]; then
  run script-arena "$seconds" 20 -max_len=4096 -dict=fuzz/script.dict || status=1
fi
if [ "$which" = all ] || [ "$which" = lockstep ]; then
  if [ "$have_lockstep" = 1 ]; then
    run lockstep "$lockstep_seconds" 60 -max_len=4096 -dict=fuzz/script.dict || status=1
  else
    echo "fuzz: lockstep skipped (the real image needs clang-14, lld, llvm-14, nasm and unicorn 2)"
  fi
fi
exit "$status"
