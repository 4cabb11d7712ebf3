// The fixed cost of one call through the table: an operation that does nothing
// (no_op3) and one that only reads the state (get_zoom). Every other figure includes
// this cost once per call.
#include "support/registry.h"

namespace doz::bench {

void register_dispatch() {
  add("table_call/no_op3/doz", [](benchmark::State& s) {
    BenchHost h;
    const Words w = words({1, 2, 3});
    for (auto _ : s) h.call(op("no_op3"), w);
  });
  add("table_call/get_zoom/doz", [](benchmark::State& s) {
    BenchHost h;
    for (auto _ : s) benchmark::DoNotOptimize(h.call(op("get_zoom"), {}));
  });
}

}  // namespace doz::bench
