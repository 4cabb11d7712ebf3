// The board workload through the table at zoom 1 and 4: every track a thick_segment
// with rounded ends, every pad an obround, filled. One round redraws the whole board.
// Against the replay of every figure's own runs, each figure recorded alone.
#include <string>
#include <vector>

#include "support/board.h"
#include "support/registry.h"

namespace doz::bench {

namespace {

least_work::Figure board_figure(int z) {
  const board::Board b = board::make();
  least_work::Figure f;
  for (const board::Track& t : b.tracks)
    f.calls.push_back({op("thick_segment"), words({t.x1 * z, t.y1 * z, t.x2 * z, t.y2 * z, t.width * z, 2})});
  for (const board::Pad& p : b.pads)
    f.calls.push_back({op("obround"), words({p.x * z, p.y * z, p.a * z, p.b * z, 1})});
  f.max_zoom = static_cast<std::uint16_t>(z);
  f.prepare = [z](BenchHost& h) {
    h.call(op("set_zoom"), words({z}));
    h.call(op("set_clip_window"), words({0, 0, board::kWidth * z - 1, board::kHeight * z - 1}));
    h.call(op("set_screen_offset"), words({board::kLeft, board::kTop}));
  };
  return f;
}

void add_board(int z) {
  const std::string name = "board/zoom" + std::to_string(z);
  const least_work::Figure f = board_figure(z);
  add(name + "/doz", [f](benchmark::State& s) {
    BenchHost h(f.max_zoom);
    least_work::prepare(h, f);
    h.clear_screen();
    least_work::draw(h, f);
    const double px = h.set_pixels();
    for (auto _ : s) least_work::draw(h, f);
    report(s, px);
  });
  // Zoom 1 holds a goal against its replay, so it is also timed in turns.
  add_least_work(name, f, LeastWork::kReplay, z == 1 ? 1 : 0);
}

}  // namespace

void register_board() {
  add_board(1);
  add_board(4);
}

}  // namespace doz::bench
