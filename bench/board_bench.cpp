// The board workload through the table at zoom 1 and 4: every track a thick_segment
// with rounded ends, every pad an obround, filled. One round redraws the whole board.
#include <string>
#include <vector>

#include "support/board.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

struct Call {
  int index;
  Words w;
};

std::vector<Call> board_calls(int z) {
  const board::Board b = board::make();
  std::vector<Call> calls;
  for (const board::Track& t : b.tracks)
    calls.push_back({op("thick_segment"), words({t.x1 * z, t.y1 * z, t.x2 * z, t.y2 * z, t.width * z, 2})});
  for (const board::Pad& p : b.pads)
    calls.push_back({op("obround"), words({p.x * z, p.y * z, p.a * z, p.b * z, 1})});
  return calls;
}

void add_board(int z) {
  add("board/zoom" + std::to_string(z) + "/doz", [z](benchmark::State& s) {
    BenchHost h(static_cast<std::uint16_t>(z));
    h.call(op("set_zoom"), words({z}));
    h.call(op("set_clip_window"), words({0, 0, board::kWidth * z - 1, board::kHeight * z - 1}));
    h.call(op("set_screen_offset"), words({board::kLeft, board::kTop}));
    const std::vector<Call> calls = board_calls(z);
    h.clear_screen();
    for (const Call& c : calls) h.call(c.index, c.w);
    const double px = h.set_pixels();
    for (auto _ : s)
      for (const Call& c : calls) h.call(c.index, c.w);
    report(s, px);
  });
}

}  // namespace

void register_board() {
  add_board(1);
  add_board(4);
}

}  // namespace doz::bench
