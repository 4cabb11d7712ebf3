// The filled circle in its plain form, two world lines per row pair of the midpoint
// recurrence: the model the curve tests compare filled_circle and the figures built on
// it against (inside_paths_test.cpp, board_figures_test.cpp).
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/lines/world_lines.h>

namespace doz::testing {

inline std::int16_t w16(int v) { return static_cast<std::int16_t>(v); }

// The midpoint recurrence shared by the plain forms: pair(X, Y) per step, step(X, Y)
// where Y is about to fall.
template <class Pair, class Fall>
void recurrence(int r, Pair pair, Fall fall) {
  int x = 0, y = r, dcs = 1 - r, e = 1, s = 1 - 2 * r;
  for (;;) {
    pair(x, y);
    e += 2;
    if (dcs < 0) {
      s += 2;
      dcs += e;
    } else {
      fall(x, y);
      s += 4;
      dcs += s;
      --y;
    }
    ++x;
    if (x < y) continue;
    if (x == y) pair(x, y);
    break;
  }
}

// The disc as two world lines per row pair, after the whole-figure rejection; z is the
// zoom factor the mapping applies.
inline void plain_disc(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r, int z) {
  d.state.current = {x, y};
  const state::ClipWindow& w = d.state.window;
  if (w16(x - r) > w.xmax || w16(x + r) < w.xmin || w16(y - r) > w.ymax || w16(y + r) < w.ymin || r <= 0) return;
  auto rows = [&](int p, int q) {
    lines::line(d, w16(x - q * z), w16(y + p * z), w16(x + q * z), w16(y + p * z));
    lines::line(d, w16(x - q * z), w16(y - p * z), w16(x + q * z), w16(y - p * z));
  };
  recurrence(r / z, rows, [&](int px, int py) { rows(py, px); });
}

}  // namespace doz::testing
