// The world line operations against a plain model: line, line_rel, the dashed and wide
// lines and the dot grid, each written out step by step in 16-bit arithmetic (clipping
// with 16-bit differences, a 32-bit product and a quotient truncated toward zero; v / Z
// for the mapping). Random windows, offsets, zooms and calls within the host's limits;
// the screen and the current point must agree after every call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/dot_grid.h>
#include <doz/lines/styled_lines.h>
#include <doz/lines/wide_lines.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "lines/reference_lines.h"
#include "support/rig.h"

namespace doz {
namespace {

using I16 = std::int16_t;

struct WorldModel {
  testing::Display screen;
  bool xor_mode = false;
  I16 xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // world units
  I16 offset_x = 0, offset_y = 0;              // screen pixels
  int zoom = 1;
  I16 cx = 0, cy = 0;                          // current point, world units

  void plot(std::int64_t column, std::int64_t row) { testing::model_plot(screen, column, row, xor_mode); }
  int column(I16 x) const { return static_cast<std::uint16_t>(x - xmin) / zoom + offset_x; }
  int row(I16 y) const { return static_cast<std::uint16_t>(y - ymin) / zoom + offset_y; }

  int code(I16 x, I16 y) const {
    int c = y > ymax ? 8 : y < ymin ? 4 : 0;
    return c | (x > xmax ? 2 : x < xmin ? 1 : 0);
  }
  static I16 crossing(I16 a1, I16 a2, I16 b1, I16 b2, I16 edge) {
    const std::int32_t product = std::int32_t{I16(a2 - a1)} * I16(edge - b1);
    return I16(a1 + I16(product / I16(b2 - b1)));
  }
  bool clip(I16& x1, I16& y1, I16& x2, I16& y2) const {
    int c2 = code(x2, y2);
    for (;;) {
      int c1 = code(x1, y1);
      if ((c1 & c2) != 0) return false;
      if (c1 == 0 && c2 == 0) return true;
      if (c1 == 0) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        c1 = c2;
        c2 = 0;
      }
      if (c1 & 8) { x1 = crossing(x1, x2, y1, y2, ymax); y1 = ymax; }
      else if (c1 & 4) { x1 = crossing(x1, x2, y1, y2, ymin); y1 = ymin; }
      else if (c1 & 2) { y1 = crossing(y1, y2, x1, x2, xmax); x1 = xmax; }
      else { y1 = crossing(y1, y2, x1, x2, xmin); x1 = xmin; }
    }
  }

  // Clips and maps the segment from the current point, which moves to its end first.
  // dashed: every line through clip and the dash count; else the axis clamps.
  void draw_rel(I16 dx, I16 dy, bool dashed) {
    I16 x1 = cx, y1 = cy, x2 = I16(cx + dx), y2 = I16(cy + dy);
    cx = x2;
    cy = y2;
    if (!dashed && dx == 0) {
      const I16 lo = std::min(y1, y2), hi = std::max(y1, y2);
      if (x1 < xmin || x1 > xmax || lo > ymax || hi < ymin) return;
      y1 = std::max(lo, ymin);
      y2 = std::min(hi, ymax);
    } else if (!dashed && dy == 0) {
      const I16 lo = std::min(x1, x2), hi = std::max(x1, x2);
      if (y1 < ymin || y1 > ymax || lo > xmax || hi < xmin) return;
      x1 = std::max(lo, xmin);
      x2 = std::min(hi, xmax);
    } else if (!clip(x1, y1, x2, y2)) {
      return;
    }
    const int c1 = column(x1), r1 = row(y1), c2 = column(x2), r2 = row(y2);
    if (c1 == c2 && r1 == r2) return plot(c1, r1);
    int step = 0;
    testing::model_walk(c1, r1, c2, r2, dashed, [&](std::int64_t c, std::int64_t r) {
      if (!dashed || (step++ & 3) < 2) plot(c, r);
    });
  }
  void line(I16 x1, I16 y1, I16 x2, I16 y2) {
    cx = x1;
    cy = y1;
    draw_rel(I16(x2 - x1), I16(y2 - y1), false);
  }

  void wide_rel(I16 dx, I16 dy) {
    if (zoom > 2) return draw_rel(dx, dy, false);
    const I16 u = I16(zoom), x = cx, y = cy;
    if (dx == 0 || dy == 0) {  // the side copies across the line, the second one backward
      const I16 sx = dx == 0 ? u : I16(0), sy = dx == 0 ? I16(0) : u;
      cx = I16(x - sx); cy = I16(y - sy); draw_rel(dx, dy, false);
      cx = I16(x + dx + sx); cy = I16(y + dy + sy); draw_rel(I16(-dx), I16(-dy), false);
      cx = x; cy = y; draw_rel(dx, dy, false);
      return;
    }
    // Per class (steep, shallow, opposite and same diagonal): A start, A end, B start,
    // B end, in units of u.
    static constexpr int kOffsets[4][8] = {{-1, 0, -1, 0, 1, 0, 1, 0},
                                           {0, -1, 0, -1, 0, 1, 0, 1},
                                           {-1, 0, 0, -1, 0, 1, 1, 0},
                                           {0, -1, 1, 0, -1, 0, 0, 1}};
    const int ax = std::abs(dx), ay = std::abs(dy);
    const int* v = kOffsets[ay > ax ? 0 : ax > ay ? 1 : (dx < 0) != (dy < 0) ? 2 : 3];
    const I16 ex = I16(x + dx), ey = I16(y + dy);
    line(I16(x + v[0] * u), I16(y + v[1] * u), I16(ex + v[2] * u), I16(ey + v[3] * u));
    line(I16(x + v[4] * u), I16(y + v[5] * u), I16(ex + v[6] * u), I16(ey + v[7] * u));
    line(x, y, ex, ey);
  }

  void dot_grid(std::uint16_t spacing, I16 ox, I16 oy) {
    const I16 w = I16(xmax - xmin - ox), h = I16(ymax - ymin - oy);
    if (w < 0 || h < 0) return;
    const unsigned nx = static_cast<std::uint16_t>(w) / spacing + 1u;
    const unsigned ny = static_cast<std::uint16_t>(h) / spacing + 1u;
    const int pitch = spacing / zoom;
    const I16 c0 = I16(static_cast<std::uint16_t>(ox) / zoom + offset_x);
    const I16 r0 = I16(static_cast<std::uint16_t>(oy) / zoom + offset_y);
    for (unsigned j = 0; j < ny; ++j)
      for (unsigned i = 0; i < nx; ++i) plot(I16(c0 + int(i) * pitch), I16(r0 + int(j) * pitch));
  }
};

TEST(WorldModel, LineOperationsAgreeWithThePlainModel) {
  std::mt19937 rng(90210);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int zooms[] = {1, 2, 3, 4, 7, 45, 50, 100};
  for (int round = 0; round < 800; ++round) {
    WorldModel m;
    m.zoom = zooms[round % 8];
    m.xor_mode = (round & 1) != 0;
    // A window whose image lies on the screen, within the table's span; every fourth
    // pair at the ends of the 16-bit range.
    const int width = std::min(30000, uniform(0, 720 * m.zoom - 1));
    const int height = std::min(30000, uniform(0, 348 * m.zoom - 1));
    m.xmin = I16(uniform(-3000, 3000) - width / 2);
    m.ymin = I16(uniform(-3000, 3000) - height / 2);
    if (round % 4 == 1) m.xmin = I16(32767 - width), m.ymin = -32768;
    if (round % 4 == 3) m.xmin = -32768, m.ymin = I16(32767 - height);
    m.xmax = I16(m.xmin + width);
    m.ymax = I16(m.ymin + height);
    m.offset_x = I16(uniform(0, 719 - width / m.zoom));
    m.offset_y = I16(uniform(0, 347 - height / m.zoom));

    testing::Rig rig(testing::with_zoom(100));
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(m.zoom));
    state::set_clip_window(rig.d(), m.xmin, m.ymin, m.xmax, m.ymax);
    state::set_screen_offset(rig.d(), m.offset_x, m.offset_y);
    if (m.xor_mode) driver::set_xor_mode(rig.d());

    // A coordinate in the window, just outside it, or further out: the ends and the
    // edges stay within 32767 units of each other, and 4 units inside the 16-bit range
    // so that no side copy of a wide line wraps.
    auto coordinate = [&](int lo, int hi) {
      const int k = uniform(0, 9);
      const int margin = k < 3 ? 0 : k < 5 ? 5 : std::min(4000, (32767 - (hi - lo)) / 2);
      return std::clamp(uniform(lo - margin, hi + margin), -32764, 32763);
    };
    for (int i = 0; i < 300; ++i) {
      const int op = uniform(0, 6);
      const bool relative = op % 2 == 1 && op != 6;
      int x1 = relative ? m.cx : coordinate(m.xmin, m.xmax);
      int y1 = relative ? m.cy : coordinate(m.ymin, m.ymax);
      int x2 = coordinate(m.xmin, m.xmax), y2 = coordinate(m.ymin, m.ymax);
      const int shape = uniform(0, 9);  // vertical, horizontal and both diagonals often
      if (shape == 0) x2 = x1;
      if (shape == 1) y2 = y1;
      if (shape == 2) y2 = y1 + (x2 - x1);
      if (shape == 3) y2 = y1 - (x2 - x1);
      if (std::abs(y2) > 32763 || std::max({x1, x2, int{m.xmax}}) - std::min({x1, x2, int{m.xmin}}) > 32760 ||
          std::max({y1, y2, int{m.ymax}}) - std::min({y1, y2, int{m.ymin}}) > 32760)
        continue;
      const I16 a = I16(x1), b = I16(y1), dx = I16(x2 - x1), dy = I16(y2 - y1);
      switch (op) {
        case 0: lines::line(rig.d(), a, b, I16(x2), I16(y2)); m.line(a, b, I16(x2), I16(y2)); break;
        case 1: lines::line_rel(rig.d(), dx, dy); m.draw_rel(dx, dy, false); break;
        case 2: lines::styled_line(rig.d(), a, b, I16(x2), I16(y2)); m.cx = a; m.cy = b; m.draw_rel(dx, dy, true); break;
        case 3: lines::styled_line_rel(rig.d(), dx, dy); m.draw_rel(dx, dy, true); break;
        case 4: lines::wide_line(rig.d(), a, b, I16(x2), I16(y2)); m.cx = a; m.cy = b; m.wide_rel(dx, dy); break;
        case 5: lines::wide_line_rel(rig.d(), dx, dy); m.wide_rel(dx, dy); break;
        default: {  // a few hundred dots at most
          const auto spacing = static_cast<std::uint16_t>(uniform(std::max(1, width / 200), std::max(2, width / 3)));
          const I16 ox = I16(uniform(0, 200)), oy = I16(uniform(0, 200));
          lines::dot_grid_offset(rig.d(), I16(spacing), ox, oy);
          m.dot_grid(spacing, ox, oy);
        }
      }
      ASSERT_TRUE(testing::same_display(m.screen, rig.fb()))
          << "round " << round << " call " << i << " op " << op << " (" << x1 << "," << y1 << ")-(" << x2 << ","
          << y2 << ") zoom " << m.zoom << " window " << m.xmin << "," << m.ymin << "," << m.xmax << "," << m.ymax;
      ASSERT_EQ(rig.d().state.current, (state::Point{m.cx, m.cy})) << "round " << round << " call " << i;
    }
  }
}

}  // namespace
}  // namespace doz
