// A plain model of the filled general-direction thick segment at zoom 1, in world
// units: one record per world row from ymin to the last row on screen, the four edges
// walked in world units, and every pixel of every row set one at a time.
//
// Records start empty. With `clamping_start` they start at (xmax + 2, xmin - 2)
// instead, as min/max records seeded with those values do: a row whose points all lie
// beyond one side of the window is then stretched to two units from that side, pixels
// of no figure. The driver keeps real empty records; the flag shows the difference.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <doz/data/draw_state.h>

namespace doz::testing {

struct ModelScreen {
  std::vector<bool> set = std::vector<bool>(720 * 348, false);
  bool at(int x, int y) const { return set[static_cast<std::size_t>(y * 720 + x)]; }
};

struct ModelSpanFill {
  state::ClipWindow w;
  state::Point offset;
  int ylast = 0;
  std::vector<int> left, right;

  ModelSpanFill(state::ClipWindow window, state::Point off, bool clamping_start = false)
      : w(window), offset(off) {
    ylast = std::min<int>(w.ymax, w.ymin + 347 - offset.y);
    const int n = std::max(ylast - w.ymin + 1, 0);
    left.assign(static_cast<std::size_t>(n), clamping_start ? w.xmax + 2 : 1 << 30);
    right.assign(static_cast<std::size_t>(n), clamping_start ? w.xmin - 2 : -(1 << 30));
  }

  void record(int x, int y) {
    if (y > ylast || y < w.ymin) return;
    const auto i = static_cast<std::size_t>(y - w.ymin);
    left[i] = std::min(left[i], x);
    right[i] = std::max(right[i], x);
  }

  void scan_edge(state::Point p, state::Point q) {
    const int adx = std::abs(q.x - p.x), ady = std::abs(q.y - p.y);
    if (adx == ady) {
      const state::Point s = p.y <= q.y ? p : q;
      const int step = (q.x - p.x) == (q.y - p.y) ? 1 : -1;
      for (int i = 0; i <= ady; ++i) record(s.x + i * step, s.y + i);
    } else if (adx > ady) {
      state::Point s = p, f = q;
      if (q.x < p.x) std::swap(s, f);
      const int ys = s.y <= f.y ? 1 : -1;
      int d = 2 * ady - adx;
      for (int x = s.x, y = s.y;; ++x) {
        record(x, y);
        if (x >= f.x) break;
        if (d > 0) { y += ys; d += 2 * ady - 2 * adx; } else { d += 2 * ady; }
      }
    } else {
      state::Point s = p, f = q;
      if (q.y < p.y) std::swap(s, f);
      const int xs = s.x <= f.x ? 1 : -1;
      int d = 2 * adx - ady;
      for (int x = s.x, y = s.y;; ++y) {
        record(x, y);
        if (y >= f.y) break;
        if (d > 0) { x += xs; d += 2 * adx - 2 * ady; } else { d += 2 * adx; }
      }
    }
  }

  void draw(ModelScreen& screen) const {
    for (std::size_t i = 0; i < left.size(); ++i) {
      if (left[i] > right[i]) continue;
      const int row = offset.y + static_cast<int>(i);
      if (row < 0 || row > 347) continue;
      int lc = left[i] - w.xmin + offset.x, rc = right[i] - w.xmin + offset.x;
      if (lc > 719 || rc < 0) continue;
      lc = std::max(lc, 0);
      rc = std::min(rc, 719);
      for (int x = lc; x <= rc; ++x) screen.set[static_cast<std::size_t>(row * 720 + x)] = true;
    }
  }
};

}  // namespace doz::testing
