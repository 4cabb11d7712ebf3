// A filled diagonal thick segment, whichever way the driver draws its band, must leave
// display memory and CurrentPoint exactly as drawing the band's lines one by one with
// line does: all four directions, widths 0 to 60 and beyond, zoom 1 to 4, OR and XOR,
// inside the window, across its edges and across the screen's, square and rounded ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <doz/curves/thick_segments.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "curves/filled_circle.h"
#include "curves/span_table.h"
#include "reference_band.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

std::int16_t w16(int v) { return static_cast<std::int16_t>(v); }

// thick_segment of a diagonal by the rules: the whole-figure test against the window's
// visible part, the band line by line, then the rounded ends (which the driver draws
// even for a rejected body, since they reach past its corners).
void plain_diagonal_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int w,
                            int style) {
  const int h = (w | 1) >> 1;
  const int h45 = curves::diagonal_half_offset(w | 1);
  const state::ClipWindow& win = d.state.window;
  // The corners, each coordinate wrapping around at 16 bits.
  int least_x = 1 << 20, most_x = -(1 << 20), least_y = 1 << 20, most_y = -(1 << 20);
  for (int end = 0; end < 2; ++end)
    for (int side : {-h45, h45}) {
      const int x = w16((end ? x2 : x1) + side), y = w16((end ? y2 : y1) + side);
      least_x = std::min(least_x, x), most_x = std::max(most_x, x);
      least_y = std::min(least_y, y), most_y = std::max(most_y, y);
    }
  const bool rejected = least_x > win.xmax || most_x < win.xmin || least_y > curves::last_visible_world_row(d) ||
                        most_y < win.ymin;
  if (!rejected) testing::plain_band(d, x1, y1, x2, y2, w);
  if (style == 2 && h >= 2) {
    curves::filled_circle(d, x2, y2, w16(h));
    curves::filled_circle(d, x1, y1, w16(h));
  }
  d.state.current = {x2, y2};
}

struct Case {
  int zoom;
  bool stale_table;  // the ZoomTable holds the quotients of another factor (pop_state)
  int xmin, ymin, width, height;  // the window, world units
  int offset_x, offset_y;
  bool xor_mode;
  int x1, y1, dx, dy;  // |dx| = |dy|
  int w, style;
};

class DiagonalBand : public ::testing::Test {
 protected:
  DiagonalBand() : fast_(testing::with_zoom(4)), plain_(testing::with_zoom(4)) {}

  ::testing::AssertionResult same_drawing(const Case& c) {
    for (Rig* rig : {&fast_, &plain_}) {
      Driver& d = rig->d();
      state::set_zoom(d, static_cast<std::uint16_t>(c.zoom));
      if (c.stale_table) {
        state::push_state(d);
        state::set_zoom(d, static_cast<std::uint16_t>(c.zoom == 4 ? 3 : c.zoom + 1));
        state::pop_state(d);
      }
      state::set_clip_window(d, w16(c.xmin), w16(c.ymin), w16(c.xmin + c.width), w16(c.ymin + c.height));
      state::set_screen_offset(d, w16(c.offset_x), w16(c.offset_y));
      for (int i = 0; i < 0x8000; ++i) rig->fb()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
      if (c.xor_mode) driver::set_xor_mode(d);
      else driver::set_or_mode(d);
    }
    const std::int16_t x1 = w16(c.x1), y1 = w16(c.y1), x2 = w16(c.x1 + c.dx), y2 = w16(c.y1 + c.dy);
    curves::thick_segment(fast_.d(), x1, y1, x2, y2, w16(c.w), static_cast<std::uint16_t>(c.style));
    plain_diagonal_segment(plain_.d(), x1, y1, x2, y2, c.w, c.style);
    const auto a = testing::screen_of(fast_), b = testing::screen_of(plain_);
    if (a != b) return ::testing::AssertionFailure() << testing::screen_difference(a.data(), b.data(), "fast", "plain");
    if (fast_.d().state.current != plain_.d().state.current)
      return ::testing::AssertionFailure() << "current points differ";
    return ::testing::AssertionSuccess();
  }

  Rig fast_, plain_;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << "zoom " << c.zoom << (c.stale_table ? " (stale table)" : "") << " window " << c.xmin << "," << c.ymin
            << " +" << c.width << "x" << c.height << " offset " << c.offset_x << "," << c.offset_y
            << (c.xor_mode ? " XOR" : " OR") << " segment " << c.x1 << "," << c.y1 << " by " << c.dx << ","
            << c.dy << " w " << c.w << " style " << c.style;
}

TEST_F(DiagonalBand, EdgeCasesDrawWhatTheLinesDraw) {
  const Case cases[] = {
      // Width 0 and 1 (h45 = 0): the segment five times, which under XOR flips it once.
      {1, false, 0, 0, 700, 340, 0, 0, true, 100, 100, 40, 40, 0, 1},
      {1, false, 0, 0, 700, 340, 0, 0, true, 100, 100, -40, 40, 1, 1},
      {1, false, 0, 0, 700, 340, 0, 0, false, 100, 100, 40, -40, 1, 2},
      {3, false, 0, 0, 2100, 1020, 0, 0, true, 300, 300, -90, -90, 1, 1},
      // Length 1: the lines between offsets of an up-right segment shrink to one pixel.
      {1, false, 0, 0, 700, 340, 0, 0, true, 50, 50, 1, -1, 9, 1},
      {1, false, 0, 0, 700, 340, 0, 0, false, 50, 50, -1, 1, 9, 2},
      // Width 5 (h45 = 2): the band's outer lines one unit inside the window's edge,
      // on it, and one unit across it, at both sides.
      {1, false, 0, 0, 200, 200, 10, 10, true, 3, 5, 50, 50, 5, 1},
      {1, false, 0, 0, 200, 200, 10, 10, true, 2, 5, 50, 50, 5, 1},
      {1, false, 0, 0, 200, 200, 10, 10, true, 1, 5, 50, 50, 5, 1},
      {1, false, 0, 0, 200, 200, 10, 10, false, 147, 100, 50, 50, 5, 1},
      {1, false, 0, 0, 200, 200, 10, 10, false, 148, 100, 50, 50, 5, 1},
      {1, false, 0, 0, 200, 200, 10, 10, false, 149, 100, 50, 50, 5, 1},
      // Across the screen's left and top edges, and into the undisplayed rows 348-351.
      {1, false, 0, 0, 700, 400, -20, -20, true, 10, 10, 60, 60, 21, 1},
      {1, false, 0, 0, 700, 400, 0, 0, false, 300, 320, 30, 30, 21, 1},
      {1, false, 0, 0, 700, 400, 0, 0, true, 300, 320, 30, -30, 21, 1},
      // Rows ending in the screen's last bytes, where the rows' words would pass the
      // row's end, and rows starting in its first byte.
      {1, false, 0, 0, 719, 340, 0, 0, true, 690, 100, 29, 29, 21, 1},
      {1, false, 0, 0, 719, 340, 0, 0, false, 719, 100, -40, 40, 15, 1},
      {4, false, 0, 0, 2876, 1360, 0, 0, true, 2860, 400, -100, 100, 60, 1},
      {1, false, 0, 0, 719, 340, 0, 0, true, 0, 100, 30, 30, 15, 2},
      // Wider than one row's mask of 64 pixels, at zoom 1 and 2.
      {1, false, 0, 0, 700, 340, 0, 0, true, 300, 100, 80, 80, 60, 1},
      {1, false, 0, 0, 700, 340, 0, 0, false, 300, 100, -80, 80, 120, 2},
      {2, false, 0, 0, 1400, 680, 0, 0, true, 600, 300, 160, -160, 240, 1},
      // A table left from another factor, and a window wider than the table's part.
      {4, true, 0, 0, 2800, 1360, 0, 0, false, 1000, 600, 200, 200, 40, 2},
      {2, false, -100, 0, 2000, 680, 0, 0, true, 1400, 300, 160, 160, 30, 1},
      // Band lines whose coordinates wrap around past 32767.
      {1, false, 32100, 0, 667, 340, 0, 0, true, 32720, 100, 40, 40, 30, 1},
      {1, false, 32100, 0, 667, 340, 0, 0, false, 32720, 100, 40, -40, 30, 2},
      // Ends more than 32,767 apart whose 16-bit differences make a diagonal: the row
      // masks took the lines for diagonals and drew 5 and 0 pixels where line draws 305
      // and 145 (the second's end wraps past -32768 to y = 32754).
      {1, false, -32715, -32527, 719, 347, 0, 0, false, -32300, -32184, 65030, 506, 0, 1},
      {1, false, -32670, -32510, 1507, 28, 0, 0, false, -32522, -32658, 124, -124, 7, 1},
  };
  for (const Case& c : cases) EXPECT_TRUE(same_drawing(c)) << c;
}

TEST_F(DiagonalBand, RandomSegmentsDrawWhatTheLinesDraw) {
  std::mt19937 gen(1500);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int i = 0; i < 3000; ++i) {
    Case c{};
    c.zoom = pick(1, 4);
    c.stale_table = c.zoom > 1 && pick(0, 9) == 0;
    c.xmin = pick(-400, 400);
    c.ymin = pick(-400, 400);
    // Windows mostly on the screen, some reaching past its edges.
    c.width = pick(40, 760) * c.zoom;
    c.height = pick(30, 370) * c.zoom;
    c.offset_x = pick(-30, 80);
    c.offset_y = pick(-20, 40);
    c.xor_mode = pick(0, 1) == 1;
    const int n = pick(0, 9) == 0 ? pick(101, 400) : pick(1, 100);
    c.dx = pick(0, 1) ? n : -n;
    c.dy = pick(0, 1) ? n : -n;
    c.w = pick(0, 9) == 0 ? pick(61, 200) : pick(0, 60);
    c.style = pick(1, 2);
    // Starts over the window and beyond it, so that bands lie inside, across an edge
    // or outside.
    c.x1 = c.xmin + pick(-150, c.width + 150);
    c.y1 = c.ymin + pick(-150, c.height + 150);
    ASSERT_TRUE(same_drawing(c)) << "case " << i << ": " << c;
  }
}

// Windows anywhere in the 16-bit range and segments whose end lies up to 65,535 units
// from their start, so that the differences wrap: the band's lines are then lines of
// any slope, and each must still be drawn as line draws it.
TEST_F(DiagonalBand, SegmentsWithEndsFarApartDrawWhatTheLinesDraw) {
  std::mt19937 gen(2323);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  for (int i = 0; i < 1500; ++i) {
    Case c{};
    c.zoom = pick(1, 3);
    c.width = pick(40, 760) * c.zoom;
    c.height = pick(20, 370) * c.zoom;
    c.xmin = pick(0, 3) == 0 ? -32768 + pick(0, 600) : pick(-32768, 32767 - c.width);
    c.ymin = pick(0, 3) == 0 ? 32767 - c.height - pick(0, 600) : pick(-32768, 32767 - c.height);
    c.offset_x = pick(-30, 80);
    c.offset_y = pick(-20, 40);
    c.xor_mode = pick(0, 1) == 1;
    c.x1 = c.xmin + pick(-150, c.width + 150);
    c.y1 = c.ymin + pick(-150, c.height + 150);
    // A 16-bit diagonal: |dx| = |dy| after the wrap, one or both of them the long way.
    const int n = pick(1, 2000);
    c.dx = pick(0, 1) ? n : -n;
    c.dy = pick(0, 1) ? n : -n;
    if (pick(0, 2) != 0) c.dx += c.dx > 0 ? -65536 : 65536;
    if (pick(0, 2) == 0) c.dy += c.dy > 0 ? -65536 : 65536;
    c.w = pick(0, 40);
    c.style = pick(1, 2);
    ASSERT_TRUE(same_drawing(c)) << "case " << i << ": " << c;
  }
}

}  // namespace
}  // namespace doz
