// thick_arc: arc_sqrt, the half-plane choice, the worked sector row by row, widths,
// corner cases of the directions, coverage of every on-screen row at zoom 2, the
// SpanTable's bounds and the missing WorkBuffer.
#include <doz/curves/thick_arcs.h>

#include <gtest/gtest.h>

#include <random>

#include <doz/driver/write_mode_switch.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;
using testing::RowExtent;
using state::Point;

TEST(ArcSqrt, ValuesAndTheRoundingRule) {
  const std::uint32_t cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {5, 2}, {6, 3}, {100, 10}, {800, 28},
                                    {51, 7}, {132, 12}, {0x80000000u, 46341}, {0x7FFFFFFFu, 46341}};
  for (const auto& c : cases) EXPECT_EQ(curves::arc_sqrt(c[0]), static_cast<std::int32_t>(c[1])) << c[0];
  // k(k - 1) <= n < k(k + 1), over a sweep and over random values up to 2^31.
  auto holds = [](std::uint32_t n) {
    const auto k = static_cast<std::uint64_t>(curves::arc_sqrt(n));
    return k >= 1 && k * (k - 1) <= n && n < k * (k + 1);
  };
  for (std::uint32_t n = 0; n < 300000; ++n) ASSERT_TRUE(holds(n)) << n;
  std::mt19937 gen(5);
  std::uniform_int_distribution<std::uint32_t> big(0, 0x80000000u);
  for (int i = 0; i < 200000; ++i) {
    const std::uint32_t n = big(gen);
    ASSERT_TRUE(holds(n)) << n;
  }
}

TEST(ThickArc, HalfPlaneChoice) {
  using H = curves::HalfPlane;
  struct Case { std::int32_t sx, sy, ex, ey; H half; };
  const Case cases[] = {
      {5, 0, 3, 1, H::Right},   {5, 0, 0, 9, H::Right},   {5, 0, -1, 0, H::None},
      {-5, 0, -3, 1, H::Left},  {-5, 0, 0, 1, H::Left},   {-5, 0, 1, 0, H::None},
      {0, 3, -1, 0, H::Left},   {0, 3, 1, 0, H::Right},
      {0, 20, 0, -20, H::Left}, {0, -20, 0, 20, H::Right}, {0, 0, 0, 0, H::Right},
  };
  for (const Case& c : cases)
    EXPECT_EQ(curves::choose_half_plane(c.sx, c.sy, c.ex, c.ey), c.half)
        << c.sx << " " << c.sy << " " << c.ex << " " << c.ey;
}

TEST(ThickArc, WorkedExampleRowByRow) {
  // Centre (100, 100), start (120, 80), end (120, 120), r = 10, w = 5: R = 14,
  // Ls = Le = 28, Si = (7, -7), Ei = (7, 7), So = (10, -10), Eo = (10, 10).
  Rig rig;
  curves::thick_arc(rig.d(), 100, 100, 120, 80, 120, 120, 10, 5);
  const std::pair<int, RowExtent> rows[] = {
      {89, {1, 0}},      {90, {110, 110}}, {91, {110, 111}}, {92, {109, 112}}, {93, {107, 112}},
      {100, {110, 114}}, {107, {107, 112}}, {108, {108, 112}}, {109, {109, 111}}, {110, {110, 110}},
      {111, {1, 0}},
  };
  for (const auto& [row, extent] : rows) EXPECT_EQ(testing::row_extent(rig.fb(), row), extent) << "row " << row;
  EXPECT_EQ(rig.d().state.current, (Point{110, 110}));  // the end of the last row drawn
  // Every row is one line: under XOR the same picture.
  const auto once = testing::screen_of(rig);
  rig.clear_screen();
  driver::set_xor_mode(rig.d());
  curves::thick_arc(rig.d(), 100, 100, 120, 80, 120, 120, 10, 5);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(rig), once));
}

TEST(ThickArc, WidthsAndDirectionsAtTheirEdges) {
  // Widths 0 and 1 give R = r; width 2 behaves as 3.
  {
    Rig a, b;
    curves::thick_arc(a.d(), 200, 150, 260, 100, 260, 200, 40, 0);
    curves::thick_arc(b.d(), 200, 150, 260, 100, 260, 200, 40, 1);
    EXPECT_TRUE(testing::same_screen(testing::screen_of(a), testing::screen_of(b)));
    EXPECT_EQ(testing::row_extent(a.fb(), 150), (RowExtent{240, 240}));
    Rig c, e;
    curves::thick_arc(c.d(), 200, 150, 260, 100, 260, 200, 40, 2);
    curves::thick_arc(e.d(), 200, 150, 260, 100, 260, 200, 40, 3);
    EXPECT_TRUE(testing::same_screen(testing::screen_of(c), testing::screen_of(e)));
    EXPECT_EQ(testing::row_extent(c.fb(), 150), (RowExtent{240, 242}));
  }
  // Both directions on the vertical line: start above gives the right half, start
  // below the left; at y = +-rho the arc's x is +-1, not 0.
  {
    Rig rig;
    curves::thick_arc(rig.d(), 100, 100, 100, 80, 100, 120, 10, 3);
    EXPECT_EQ(testing::row_extent(rig.fb(), 88), (RowExtent{101, 101}));
    EXPECT_EQ(testing::row_extent(rig.fb(), 90), (RowExtent{101, 107}));  // inner x 1, outer sqrt(44)
    EXPECT_EQ(testing::row_extent(rig.fb(), 100), (RowExtent{110, 112}));
    rig.clear_screen();
    curves::thick_arc(rig.d(), 100, 100, 100, 120, 100, 80, 10, 3);
    EXPECT_EQ(testing::row_extent(rig.fb(), 100), (RowExtent{88, 90}));
    EXPECT_EQ(testing::row_extent(rig.fb(), 112), (RowExtent{99, 99}));
  }
  // A start point at the centre points horizontally into the chosen half.
  {
    Rig rig;
    curves::thick_arc(rig.d(), 100, 100, 100, 100, 130, 130, 10, 3);
    EXPECT_TRUE(testing::row_extent(rig.fb(), 99).empty());
    EXPECT_EQ(testing::row_extent(rig.fb(), 100), (RowExtent{110, 112}));
    EXPECT_FALSE(testing::row_extent(rig.fb(), 108).empty());
  }
  // The same direction twice: the radial edge and one row of each arc.
  {
    Rig rig;
    curves::thick_arc(rig.d(), 100, 100, 120, 80, 140, 60, 10, 5);
    for (int row = 85; row < 115; ++row)
      EXPECT_EQ(testing::row_extent(rig.fb(), row).empty(), row < 90 || row > 93) << row;
    EXPECT_EQ(testing::row_extent(rig.fb(), 93), (RowExtent{107, 108}));
  }
}

TEST(ThickArc, FiguresThatDrawNothing) {
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 400, 300);
  rig.d().state.current = {1, 2};
  struct Case { std::int16_t xc, yc, xs, ys, xe, ye, r, w; };
  const Case cases[] = {
      {100, 100, 120, 80, 80, 120, 10, 5},     // strictly opposite sides
      {100, 100, 80, 80, 120, 120, 10, 5},
      {100, 100, 120, 80, 120, 120, 0, 5},     // r = 0
      {100, 100, 120, 80, 120, 120, -7, 5},    // r < 0
      {100, 100, 120, 80, 120, 120, 32000, 2001},  // R leaves the 16-bit range
      {500, 100, 520, 80, 520, 120, 50, 9},    // wholly right of the window
      {100, -70, 120, -80, 120, -60, 50, 9},   // wholly above
  };
  for (const Case& c : cases) curves::thick_arc(rig.d(), c.xc, c.yc, c.xs, c.ys, c.xe, c.ye, c.r, c.w);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(rig.d().state.current, (Point{1, 2}));
}

TEST(ThickArc, AtZoomTwoEveryRowOfTheWindowOnScreenIsCovered) {
  // A right half ring from world row 8 to 688: pixel rows 4 to 344, beyond the 348
  // world rows a table limited to the zoom-1 rows would reach.
  Rig rig(testing::with_zoom(2));
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 0, 0, 1439, 695);
  curves::thick_arc(rig.d(), 200, 348, 200, 0, 200, 696, 300, 41);
  for (int row = 0; row < 348; ++row)
    EXPECT_EQ(testing::row_extent(rig.fb(), row).empty(), row < 4 || row > 344) << "row " << row;
  EXPECT_EQ(testing::row_extent(rig.fb(), 174), (RowExtent{250, 270}));
  // One line per pixel row: under XOR nothing cancels.
  const auto once = testing::screen_of(rig);
  rig.clear_screen();
  driver::set_xor_mode(rig.d());
  curves::thick_arc(rig.d(), 200, 348, 200, 0, 200, 696, 300, 41);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(rig), once));
}

TEST(ThickArc, TheSpanTableStaysInTheWorkBuffer) {
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 719, 30000);
  state::set_screen_offset(rig.d(), 0, -20000);
  testing::WorkBufferGuard guard(rig);
  curves::thick_arc(rig.d(), 0, 20000, 100, 19000, 100, 21000, 400, 101);
  EXPECT_TRUE(guard.unchanged_outside());
  for (int row = 0; row < 348; ++row) ASSERT_FALSE(testing::row_extent(rig.fb(), row).empty()) << row;
}

TEST(ThickArc, WithoutAWorkBufferNothingIsDrawn) {
  Rig rig(testing::closed());
  rig.whole_screen_window();
  testing::WorkBufferGuard guard(rig);
  curves::thick_arc(rig.d(), 100, 100, 120, 80, 120, 120, 10, 5);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(rig.d().state.current, (Point{0, 0}));
  EXPECT_TRUE(guard.unchanged_outside());
}

TEST(ThickArc, XorTwiceRestoresOverRandomArcs) {
  std::mt19937 gen(3);
  std::uniform_int_distribution<int> coord(-200, 900), rad(-5, 300), width(-3, 80), zoom(1, 3);
  for (int i = 0; i < 300; ++i) {
    const auto xc = static_cast<std::int16_t>(coord(gen)), yc = static_cast<std::int16_t>(coord(gen) / 2);
    const auto xs = static_cast<std::int16_t>(coord(gen)), ys = static_cast<std::int16_t>(coord(gen) / 2);
    const auto xe = static_cast<std::int16_t>(i % 3 == 0 ? xs : coord(gen));
    const auto ye = static_cast<std::int16_t>(coord(gen) / 2);
    const auto r = static_cast<std::int16_t>(rad(gen)), w = static_cast<std::int16_t>(width(gen));
    const auto z = static_cast<std::uint16_t>(zoom(gen));
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), z);
    state::set_clip_window(rig.d(), -40, -30, 800, 500);
    state::set_screen_offset(rig.d(), 15, -20);
    EXPECT_TRUE(testing::xor_twice_restores(rig, [&] { curves::thick_arc(rig.d(), xc, yc, xs, ys, xe, ye, r, w); }))
        << xc << " " << yc << " " << xs << " " << ys << " " << xe << " " << ye << " r " << r << " w " << w;
  }
}

// A figure of arcs of every size, at zooms 1 to 4, in windows reaching off the screen
// and near the ends of the 16-bit range, drawn in OR then XOR mode, keeps its picture
// (its digest taken from the code that draws arcs past the ends of the range where they
// lie, as world_edges_test checks them against the same arcs moved inward; before, their
// rows and x wrapped round at 16 bits).
TEST(ThickArc, AFigureOfArcsKeepsItsPicture) {
  std::mt19937 gen(41);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  Rig rig(testing::with_zoom(4));
  std::uint32_t digest = 2166136261u;
  for (int figure = 0; figure < 40; ++figure) {
    const auto z = static_cast<std::uint16_t>(pick(1, 4));
    const int xmin = figure % 5 == 4 ? 32767 - 700 * z : pick(-3000, 3000);
    const int ymin = figure % 5 == 3 ? -32768 : pick(-3000, 3000);
    state::set_zoom(rig.d(), z);
    state::set_clip_window(rig.d(), static_cast<std::int16_t>(xmin), static_cast<std::int16_t>(ymin),
                           static_cast<std::int16_t>(xmin + pick(10, 700) * z),
                           static_cast<std::int16_t>(ymin + pick(10, 360) * z));
    state::set_screen_offset(rig.d(), static_cast<std::int16_t>(pick(-100, 300)), static_cast<std::int16_t>(pick(-100, 200)));
    figure % 2 ? driver::set_xor_mode(rig.d()) : driver::set_or_mode(rig.d());
    for (int arc = 0; arc < 25; ++arc) {
      auto near = [&](int base, int reach) { return static_cast<std::int16_t>(base + pick(-reach, reach)); };
      const std::int16_t xc = near(xmin + 300 * z, 500 * z), yc = near(ymin + 150 * z, 300 * z);
      const std::int16_t xs = near(xc, 300), ys = near(yc, 300), xe = near(xc, 300), ye = near(yc, 300);
      curves::thick_arc(rig.d(), xc, yc, xs, ys, xe, ye, static_cast<std::int16_t>(pick(1, 250) * z),
                        static_cast<std::int16_t>(pick(0, 40) * z));
    }
    for (int i = 0; i < 0x8000; ++i) digest = (digest ^ rig.fb()[i]) * 16777619u;
  }
  EXPECT_EQ(digest, 750464467u);
}

}  // namespace
}  // namespace doz
