// The benchmark program: registers every file's benchmarks and runs them with the
// library's command line (--benchmark_filter, --benchmark_out, ...).
#include <benchmark/benchmark.h>

#include "support/registry.h"

int main(int argc, char** argv) {
  using namespace doz::bench;
  register_dispatch();
  register_raster();
  register_screen_save();
  register_lines();
  register_curves();
  register_text();
  register_cursor();
  register_demo();
  register_board();
  register_gerber();
  register_cairo();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
