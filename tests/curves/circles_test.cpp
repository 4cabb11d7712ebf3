// obround, obround_rel and plot_points: outline pixels written twice where images
// coincide, wide and tall shapes, filled forms, rejection, the current point, point
// lists that end early or run past their segment, and pixels off the screen.
#include <doz/curves/circles.h>

#include <gtest/gtest.h>

#include <random>

#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

struct ShapeCase {
  const char* name;
  std::int16_t a, b;
  std::uint16_t filled;
  int left, top;  // where the picture starts
  std::vector<std::string> or_picture, xor_picture;
};

// Centre (20, 20) in every case.
TEST(Obround, OutlinesAndFillsWorkedByHand) {
  const ShapeCase cases[] = {
      // Radius 1: four axis pixels, each plotted twice.
      {"circle r1", 1, 1, 0, 19, 19, {".X.", "X.X", ".X."}, {"...", "...", "..."}},
      // Radius 3: the axis points and, as the recurrence ends at X = Y, the diagonal
      // points come twice and vanish under XOR.
      {"circle r3", 3, 3, 0, 16, 16,
       {".........", "...XXX...", "..X...X..", ".X.....X.", ".X.....X.", ".X.....X.", "..X...X..",
        "...XXX...", "........."},
       {".........", "...X.X...", ".........", ".X.....X.", ".........", ".X.....X.", ".........",
        "...X.X...", "........."}},
      // Wide, r = 1 and d = 3: the ends of the straight sides are arc pixels too.
      {"wide 4x1", 4, 1, 0, 16, 19,
       {".XXXXXXX.", "X.......X", ".XXXXXXX."}, {"..XXXXX..", ".........", "..XXXXX.."}},
      {"tall 1x3", 1, 3, 0, 19, 17,
       {".X.", "X.X", "X.X", "X.X", "X.X", "X.X", ".X."}, {"...", "...", "X.X", "X.X", "X.X", "...", "..."}},
      // Filled with r = 1: the rectangle of 2d + 1 by 3, no rounded ends.
      {"filled wide 4x1", 4, 1, 1, 15, 18,
       {"...........", "..XXXXXXX..", "..XXXXXXX..", "..XXXXXXX..", "..........."},
       {"...........", "..XXXXXXX..", "..XXXXXXX..", "..XXXXXXX..", "..........."}},
      // The filled flag is the low byte only.
      {"flag 0x100", 1, 1, 0x100, 19, 19, {".X.", "X.X", ".X."}, {"...", "...", "..."}},
  };
  for (const ShapeCase& c : cases) {
    Rig rig;
    curves::obround(rig.d(), 20, 20, c.a, c.b, c.filled);
    EXPECT_TRUE(testing::picture_is(rig.fb(), c.left, c.top, c.or_picture)) << c.name;
    if (c.filled & 0xFF) continue;
    EXPECT_EQ(rig.d().state.current, (state::Point{20, 20})) << c.name << " (outline ends at centre)";
    rig.clear_screen();
    driver::set_xor_mode(rig.d());
    curves::obround(rig.d(), 20, 20, c.a, c.b, c.filled);
    EXPECT_TRUE(testing::picture_is(rig.fb(), c.left, c.top, c.xor_picture)) << c.name << " XOR";
  }
}

TEST(Obround, AtZoomTwoEveryWorldPointOfTheOutlineIsWritten) {
  // Radius 2 about world (20, 20), pixel (10, 10): the recurrence gives the octant
  // points (0, 2) and (1, 2). Their sixteen images fall on eight pixels, each written
  // as often as world points map to it: (9, 9) twice (from offsets (-2, -1) and
  // (-1, -2)), the axis pixels three times, (11, 9) and (9, 11) once.
  Rig rig(testing::with_zoom(2));
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 0, 0, 1439, 695);
  curves::obround(rig.d(), 20, 20, 2, 2, 0);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 8, 8, {".....", ".XXX.", ".X.X.", ".XX..", "....."}));
  rig.clear_screen();
  driver::set_xor_mode(rig.d());
  curves::obround(rig.d(), 20, 20, 2, 2, 0);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 8, 8, {".....", "..XX.", ".X.X.", ".XX..", "....."}));
}

TEST(Obround, FilledWideAndTallAreRoundedThickSegments) {
  Rig rig;
  curves::obround(rig.d(), 100, 100, 30, 10, 1);  // r = 10, d = 20
  EXPECT_EQ(rig.d().state.current, (state::Point{120, 100}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{70, 130}));
  // Row 90: the flat side, 80 to 120, and the top rows of the two end discs.
  EXPECT_EQ(testing::row_extent(rig.fb(), 90), (testing::RowExtent{77, 123}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 89), (testing::RowExtent{1, 0}));
  rig.clear_screen();
  curves::obround(rig.d(), 100, 100, 10, 30, 1);
  EXPECT_EQ(rig.d().state.current, (state::Point{100, 120}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 70), (testing::RowExtent{97, 103}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{90, 110}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 130), (testing::RowExtent{97, 103}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 131), (testing::RowExtent{1, 0}));
  rig.clear_screen();
  curves::obround(rig.d(), 100, 100, 10, 10, 1);
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{90, 110}));
}

TEST(Obround, ZeroOrNegativeHalfSizesAndRejectionOnlyMoveTheCurrentPoint) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 200, 200);
  const std::int16_t cases[][4] = {
      {150, 150, 5, 0}, {150, 150, 0, 5}, {150, 150, -3, 5}, {150, 150, 5, -3}, {150, 150, -4, -4},
      {90, 150, 9, 9}, {211, 150, 10, 2}, {150, 80, 3, 19}, {150, 230, 3, 29},
  };
  for (const auto& c : cases) {
    for (std::uint16_t filled = 0; filled < 2; ++filled) {
      curves::obround(rig.d(), c[0], c[1], c[2], c[3], filled);
      EXPECT_EQ(rig.d().state.current, (state::Point{c[0], c[1]}));
    }
  }
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(Obround, RelativeFormAddsTheOffsetToTheCurrentPoint) {
  Rig a;
  Rig b;
  a.d().state.current = {300, 100};
  curves::obround_rel(a.d(), -50, 40, 25, 9, 0);
  curves::obround(b.d(), 250, 140, 25, 9, 0);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(a), testing::screen_of(b)));
  EXPECT_EQ(a.d().state.current, (state::Point{250, 140}));
}

TEST(Obround, PixelsOffTheScreenAreNotPlotted) {
  // The window maps beyond the screen's bottom and right edges; nothing may land in the
  // undisplayed bank tails or wrap into other rows.
  Rig rig(testing::with_zoom(1));
  state::set_clip_window(rig.d(), 0, 0, 2000, 2000);
  testing::WorkBufferGuard guard(rig);
  curves::obround(rig.d(), 715, 343, 8, 8, 0);
  const auto shown = testing::set_pixel_count(rig.fb());
  EXPECT_GT(shown, 0);
  for (int row = 348; row < 352; ++row) EXPECT_TRUE(testing::row_extent(rig.fb(), row).empty()) << row;
  for (int row = 0; row < 335; ++row) EXPECT_TRUE(testing::row_extent(rig.fb(), row).empty()) << row;
  EXPECT_TRUE(guard.unchanged_outside());
}

TEST(Obround, XorTwiceRestoresOverRandomFigures) {
  std::mt19937 gen(41);
  std::uniform_int_distribution<int> coord(-100, 800), size(0, 120), zoom_pick(0, 2);
  for (int i = 0; i < 150; ++i) {
    const std::uint16_t z = static_cast<std::uint16_t>(1 + zoom_pick(gen));
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), z);
    state::set_clip_window(rig.d(), 40, 30, 640, 300);
    state::set_screen_offset(rig.d(), 20, 10);
    const auto x = static_cast<std::int16_t>(coord(gen)), y = static_cast<std::int16_t>(coord(gen));
    const auto a = static_cast<std::int16_t>(size(gen)), b = static_cast<std::int16_t>(size(gen));
    const std::uint16_t filled = static_cast<std::uint16_t>(i & 1);
    EXPECT_TRUE(testing::xor_twice_restores(rig, [&] { curves::obround(rig.d(), x, y, a, b, filled); }))
        << x << " " << y << " " << a << " " << b << " filled " << filled << " zoom " << z;
  }
}

TEST(PlotPoints, BasePointThenOffsetsUntilCountOrZeroPair) {
  Rig rig;
  rig.d().state.current = {7, 7};
  struct Case { std::int16_t n; std::vector<std::uint16_t> words; int pixels; };
  const Case cases[] = {
      {0, {100, 50, 1, 0, 2, 0}, 1},                 // pair 0 only, even for n = 0
      {1, {100, 50, 1, 0, 2, 0}, 1},
      {-5, {100, 50, 1, 0, 2, 0}, 1},
      {3, {100, 50, 1, 0, 2, 0}, 3},
      {3, {100, 50, 0, 0, 2, 0}, 1},                 // (0, 0) ends the list
      {4, {100, 50, 3, 1, 0xFFFF, 0xFFFF, 0, 0}, 3},  // the fourth pair is (0, 0)
  };
  for (const Case& c : cases) {
    rig.clear_screen();
    curves::plot_points(rig.d(), c.n, rig.place_words(c.words));
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), c.pixels) << "n " << c.n;
    EXPECT_TRUE(testing::pixel(rig.fb(), 100, 50));
    EXPECT_EQ(rig.d().state.current, (state::Point{7, 7}));
  }
  EXPECT_TRUE(testing::picture_is(rig.fb(), 99, 49, {"X....", ".X...", "....X"}));
}

TEST(PlotPoints, ClippedToTheWindowAndTheScreenAndMappedByZoom) {
  Rig rig(testing::with_zoom(2));
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 10, 10, 1000, 100);
  state::set_screen_offset(rig.d(), 5, 5);
  // Base (11, 11) -> pixel (5, 5); (+2, 0) -> (6, 5); (-5, 0) left of the window;
  // (0, +95) below it; (+989, 0) at world x 1000 -> column 500; x 1000 + 1 outside.
  const platform::Far list = rig.place_words({11, 11, 2, 0, 0xFFFB, 0, 0, 95, 989, 0, 990, 0});
  const platform::Far wide = rig.place_words({800, 11, 1, 0});
  testing::WorkBufferGuard guard(rig);
  curves::plot_points(rig.d(), 6, list);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 3);
  EXPECT_TRUE(testing::pixel(rig.fb(), 5, 5));
  EXPECT_TRUE(testing::pixel(rig.fb(), 6, 5));
  EXPECT_TRUE(testing::pixel(rig.fb(), 500, 5));
  // A window wider than the screen: world x 800 maps to column 795 at zoom 1.
  state::set_zoom(rig.d(), 1);
  rig.clear_screen();
  curves::plot_points(rig.d(), 2, wide);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_TRUE(guard.unchanged_outside());
}

TEST(PlotPoints, AListRunningPastItsSegmentEndWrapsWithinTheSegment) {
  Rig rig;
  platform::Memory& m = rig.memory();
  const platform::Far list{0xFFF8, 0x3000};
  m.write16(list, 200);
  m.write16(list.plus(2), 100);
  m.write16(list.plus(4), 1);  // pair 1 at FFFC
  m.write16(list.plus(6), 0);
  m.write16(platform::Far{0, 0x3000}, 2);  // pair 2 at offset 0 of the same segment
  m.write16(platform::Far{2, 0x3000}, 0);
  m.write16(platform::Far{4, 0x3000}, 0);  // pair 3 is (0, 0)
  m.write16(platform::Far{6, 0x3000}, 0);
  m.write16(platform::Far{0, 0x4000}, 5);  // linearly next: must not be read
  curves::plot_points(rig.d(), 30000, list);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 199, 100, {".XXX...."}));
}

}  // namespace
}  // namespace doz
