#!/usr/bin/env bash
# A stable figure for regressions: runs every figure of bench/callgrind.figures through
# `doz run` under callgrind, counting only instructions inside the driver's operations
# (call_operation and everything it calls), and prints the instructions one repetition
# of each figure costs, then those of the whole built-in demonstration.
#
#   scripts/callgrind.sh [BUILD_DIR]      (default build-bench; the doz target is built)
#
# Each figure runs once and then REPS more times; the difference divided by REPS is the
# cost of one repetition, free of the opening and of any first-call effect. The counts
# depend on the compiler and its flags, not on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-bench}"
reps="${REPS:-10}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOZ_BUILD_BENCHMARKS=ON \
    -DDOZ_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target doz -j 4 >/dev/null
doz="$build/doz"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

setup=$'open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0'

# Instructions inside the driver's operations for one script.
instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --toggle-collect='doz::driver::call_operation*' "$doz" run "$1" >/dev/null 2>"$work/log" ||
    { cat "$work/log" >&2; exit 1; }
  sed -n 's/^summary: //p' "$work/out"
}

# The script: the setup, then `count` repetitions of the statements.
script() {
  local statements="$1" count="$2"
  printf '%s\n' "$setup"
  for ((i = 0; i < count; i++)); do printf '%s\n' "${statements//; /$'\n'}"; done
}

printf '%-36s %14s\n' "figure" "instructions"
while IFS= read -r line; do
  case "$line" in ''|'#'*) continue ;; esac
  label="${line%%:*}"
  statements="${line#*: }"
  script "$statements" 1 >"$work/one.doz"
  script "$statements" $((reps + 1)) >"$work/many.doz"
  one="$(instructions "$work/one.doz")"
  many="$(instructions "$work/many.doz")"
  printf '%-36s %14d\n' "$label" $(((many - one) / reps))
done <bench/callgrind.figures

"$doz" demo --print >"$work/demo.doz"
printf '%-36s %14d\n' "demo/whole (opening included)" "$(instructions "$work/demo.doz")"
