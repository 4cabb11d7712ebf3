// Thick segments and thick arcs near the four ends of the 16-bit world range, where
// their corners and rows pass -32768 or 32767: each must give the picture of the same
// figure moved inward together with its window, which no sum wraps for. A corner that
// wrapped round to the far end of the range used to fill a block of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include <doz/curves/thick_arcs.h>
#include <doz/curves/thick_segments.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

std::int16_t w16(int v) { return static_cast<std::int16_t>(v); }

// A frame and a figure, in world units that may lie past the 16-bit range only where the
// figure reaches past it.
struct Scene {
  int zoom;
  int xmin, ymin, xmax, ymax;  // the window
  int offset_x, offset_y;
  bool xor_mode;
  bool arc;
  int v[8];  // thick_segment: x1, y1, x2, y2, w, style; thick_arc: xc, yc, xs, ys, xe, ye, r, w
};

std::ostream& operator<<(std::ostream& os, const Scene& s) {
  os << "zoom " << s.zoom << " window " << s.xmin << " " << s.ymin << " " << s.xmax << " " << s.ymax << " offset "
     << s.offset_x << " " << s.offset_y << (s.xor_mode ? " XOR " : " OR ") << (s.arc ? "thick_arc" : "thick_segment");
  for (int k = 0; k < (s.arc ? 8 : 6); ++k) os << " " << s.v[k];
  return os;
}

// Draws the scene moved by (tx, ty) on a patterned screen (or a clear one); the screen
// afterwards.
std::vector<std::uint8_t> draw(const Scene& s, int tx, int ty, bool patterned = true) {
  Rig rig(testing::with_zoom(3));
  Driver& d = rig.d();
  state::set_zoom(d, static_cast<std::uint16_t>(s.zoom));
  state::set_clip_window(d, w16(s.xmin + tx), w16(s.ymin + ty), w16(s.xmax + tx), w16(s.ymax + ty));
  state::set_screen_offset(d, w16(s.offset_x), w16(s.offset_y));
  if (patterned)
    for (int i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
  if (s.xor_mode) driver::set_xor_mode(d);
  const int* v = s.v;
  if (s.arc) {
    curves::thick_arc(d, w16(v[0] + tx), w16(v[1] + ty), w16(v[2] + tx), w16(v[3] + ty), w16(v[4] + tx),
                      w16(v[5] + ty), w16(v[6]), w16(v[7]));
  } else {
    curves::thick_segment(d, w16(v[0] + tx), w16(v[1] + ty), w16(v[2] + tx), w16(v[3] + ty), w16(v[4]),
                          static_cast<std::uint16_t>(v[5]));
  }
  return testing::screen_of(rig);
}

TEST(WorldEdges, TheSegmentThatFilledABlockDrawsWhereItLies) {
  // Corner A's y, -32777, wrapped to 32759 and the edge walk ran the long way through
  // every row: 36,513 pixels instead of 4,641.
  const Scene s{1, -32768, -32768, -32049, -32421, 0, 0, false, false, {-32700, -32760, -32600, -32700, 40, 1}};
  EXPECT_EQ(draw(s, 0, 0), draw(s, 32768, 32768)) << s;
  const auto edge = draw(s, 0, 0, false);
  EXPECT_EQ(testing::set_pixel_count(edge.data()), 4641);
}

// Figures whose ends lie within 120 units of an end of the range (one or both axes),
// in windows at that end, and the same moved 2,000 units inward.
TEST(WorldEdges, FiguresNearTheEndsDrawAsMovedInward) {
  std::mt19937 gen(3276);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  int arcs = 0, segments = 0;
  for (int i = 0; i < 1200; ++i) {
    Scene s{};
    s.zoom = pick(0, 3) == 0 ? 2 : 1;
    const int width = pick(100, 719) * s.zoom, height = pick(60, 347) * s.zoom;
    // Which end of each axis, or none (the middle).
    const int ex = pick(-1, 1), ey = ex == 0 ? (pick(0, 1) ? 1 : -1) : pick(-1, 1);
    auto place = [&](int end, int size, int& lo, int& hi) {
      lo = end < 0 ? -32768 + pick(0, 40) : end > 0 ? 32767 - size - pick(0, 40) : pick(-2000, 2000);
      hi = lo + size;
    };
    place(ex, width, s.xmin, s.xmax);
    place(ey, height, s.ymin, s.ymax);
    s.offset_x = pick(-40, 60);
    s.offset_y = pick(-40, 60);
    s.xor_mode = pick(0, 1) == 1;
    // A point within 120 units of the window's edge at that end, or anywhere near it;
    // the arguments themselves are 16-bit values.
    auto in16 = [](int v) { return std::clamp(v, -32768, 32767); };
    auto near = [&](int end, int lo, int hi) {
      return in16(end < 0 ? lo + pick(-20, 120) : end > 0 ? hi - pick(-20, 120) : pick(lo - 50, hi + 50));
    };
    s.arc = pick(0, 2) == 0;
    if (s.arc) {
      const int xc = near(ex, s.xmin, s.xmax), yc = near(ey, s.ymin, s.ymax);
      s.v[0] = xc, s.v[1] = yc;
      for (int k = 2; k < 6; k += 2) s.v[k] = in16(xc + pick(-300, 300)), s.v[k + 1] = in16(yc + pick(-300, 300));
      s.v[6] = pick(1, 150);
      s.v[7] = pick(0, 60);
      ++arcs;
    } else {
      s.v[0] = near(ex, s.xmin, s.xmax), s.v[1] = near(ey, s.ymin, s.ymax);
      s.v[2] = near(ex, s.xmin, s.xmax), s.v[3] = near(ey, s.ymin, s.ymax);
      // Now and then axis-parallel; diagonals (and their end discs) are not covered.
      if (pick(0, 4) == 0) s.v[3] = s.v[1];
      else if (pick(0, 4) == 0) s.v[2] = s.v[0];
      const int adx = std::abs(s.v[2] - s.v[0]), ady = std::abs(s.v[3] - s.v[1]);
      if (adx == ady && adx != 0) s.v[2] += 1;
      s.v[4] = pick(0, 80);
      s.v[5] = pick(0, 1);
      ++segments;
    }
    // Inward, far enough that nothing of the figure passes an end.
    const int tx = ex < 0 ? 2000 : ex > 0 ? -2000 : 0, ty = ey < 0 ? 2000 : ey > 0 ? -2000 : 0;
    ASSERT_EQ(draw(s, 0, 0), draw(s, tx, ty)) << "scene " << i << ": " << s;
  }
  EXPECT_GT(arcs, 300);
  EXPECT_GT(segments, 600);
}

}  // namespace
}  // namespace doz
