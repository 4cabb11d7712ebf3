// The cursor: showing and removing the arrow at an aligned and an unaligned column,
// and the crosshair at two sizes; each round is one set_cursor show and one hide.
#include <string>

#include "support/registry.h"

namespace doz::bench {

namespace {

void add_cursor(const std::string& name, int kind, int size, int x, int y) {
  add(name + "/doz", [kind, size, x, y](benchmark::State& s) {
    BenchHost h;
    h.call(op("set_cursor_shape"), words({kind, size}));
    const Words show = words({1, x, y});
    const Words hide = words({0, 0, 0});
    const double changed = h.changed_by(op("set_cursor"), show);
    h.call(op("set_cursor"), hide);
    for (auto _ : s) {
      h.call(op("set_cursor"), show);
      h.call(op("set_cursor"), hide);
    }
    report_changed(s, changed);
  });
}

}  // namespace

void register_cursor() {
  add_cursor("cursor/arrow/aligned", 0, 10, 104, 100);
  add_cursor("cursor/arrow/unaligned", 0, 10, 103, 100);
  add_cursor("cursor/crosshair/10", 1, 10, 360, 174);
  add_cursor("cursor/crosshair/170", 1, 170, 360, 174);
}

}  // namespace doz::bench
