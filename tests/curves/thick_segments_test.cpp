// thick_segment and thick_segment_rel: the constants of the direction classes, widths,
// outlines and their doubled pixels, the fills of each class, rounded ends, rejection,
// the current point, the span fill against a plain model, the zoom-2 coverage of the
// outline, body and end discs meeting at zooms 2-4, the SpanTable's bounds and the
// missing WorkBuffer.
#include <doz/curves/thick_segments.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "reference_span_fill.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;
using state::Point;

TEST(ThickSegment, DiagonalConstantAndSegmentLength) {
  const std::int32_t widths[][2] = {{1, 0}, {3, 1}, {5, 2}, {9, 3}, {15, 5}};
  for (const auto& c : widths) EXPECT_EQ(curves::diagonal_half_offset(c[0]), c[1]) << "w' " << c[0];
  const std::int32_t lengths[][3] = {{3, 4, 5}, {1, 2, 2}, {1, 100, 100}, {-3, 4, 5}, {4, -3, 5},
                                     {-100, -1, 100}, {5, 12, 13}, {32767, 1, 32767}, {-32768, 32767, 46340}};
  for (const auto& c : lengths) EXPECT_EQ(curves::segment_length(c[0], c[1]), c[2]) << c[0] << ", " << c[1];
}

TEST(ThickSegment, EvenWidthIsTheNextOddAndZeroIsOne) {
  const std::int16_t segs[][4] = {{10, 10, 60, 10}, {10, 10, 10, 60}, {10, 10, 60, 60}, {10, 10, 60, 31}};
  for (const auto& s : segs) {
    for (std::uint16_t style = 0; style <= 2; ++style) {
      const std::int16_t even_odd[][2] = {{4, 5}, {0, 1}, {10, 11}};
      for (const auto& wo : even_odd) {
        Rig a, b;
        curves::thick_segment(a.d(), s[0], s[1], s[2], s[3], wo[0], style);
        curves::thick_segment(b.d(), s[0], s[1], s[2], s[3], wo[1], style);
        EXPECT_TRUE(testing::same_screen(testing::screen_of(a), testing::screen_of(b))) << "width " << wo[0] << " style " << style;
      }
    }
  }
}

TEST(ThickSegment, StyleIsTheLowByteAndAnyOtherValueFillsSquare) {
  const std::uint16_t styles[][2] = {{0x100, 0}, {0x0102, 2}, {7, 1}, {0xFF, 1}, {0xFF03, 1}};
  for (const auto& st : styles) {
    Rig a, b;
    curves::thick_segment(a.d(), 50, 60, 200, 120, 15, st[0]);
    curves::thick_segment(b.d(), 50, 60, 200, 120, 15, st[1]);
    EXPECT_TRUE(testing::same_screen(testing::screen_of(a), testing::screen_of(b))) << "style " << st[0];
  }
}

TEST(ThickSegment, OutlinePicturesAndTheirDoubledPixels) {
  struct Case {
    const char* name;
    std::int16_t x1, y1, x2, y2, w;
    std::vector<std::string> or_picture, xor_picture;  // from (9, 7)
  };
  const Case cases[] = {
      // h = 1: corners (10, 9), (10, 11), (14, 9), (14, 11), each the end of two lines.
      {"horizontal w3", 10, 10, 14, 10, 3,
       {".......", ".......", ".XXXXX.", ".X...X.", ".XXXXX.", ".......", "......."},
       {".......", ".......", "..XXX..", ".X...X.", "..XXX..", ".......", "......."}},
      // h = 0: the segment twice, each end pixel three times.
      {"horizontal w1", 10, 10, 14, 10, 1,
       {".......", ".......", ".......", ".XXXXX.", ".......", ".......", "......."},
       {".......", ".......", ".......", ".X...X.", ".......", ".......", "......."}},
      // Zero length counts as horizontal: a vertical bar of 2h + 1 = 5 units, its inner
      // pixels written twice, its two end pixels three times.
      {"zero length w5", 12, 10, 12, 10, 5,
       {".......", "...X...", "...X...", "...X...", "...X...", "...X...", "......."},
       {".......", "...X...", ".......", ".......", ".......", "...X...", "......."}},
  };
  for (const Case& c : cases) {
    Rig rig;
    curves::thick_segment(rig.d(), c.x1, c.y1, c.x2, c.y2, c.w, 0);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 9, 7, c.or_picture)) << c.name;
    rig.clear_screen();
    driver::set_xor_mode(rig.d());
    curves::thick_segment(rig.d(), c.x1, c.y1, c.x2, c.y2, c.w, 0);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 9, 7, c.xor_picture)) << c.name << " XOR";
  }
}

TEST(ThickSegment, FilledBodiesOfEachClass) {
  struct Case {
    const char* name;
    std::int16_t x1, y1, x2, y2, w;
    std::uint16_t style;
    std::vector<std::string> picture;  // from (8, 8)
  };
  const Case cases[] = {
      {"horizontal", 10, 11, 14, 11, 3, 1,
       {".........", ".........", "..XXXXX..", "..XXXXX..", "..XXXXX..", ".........", "........."}},
      {"vertical reversed", 11, 14, 11, 10, 3, 1,
       {".........", ".........", "..XXX....", "..XXX....", "..XXX....", "..XXX....", "..XXX....", "........."}},
      // Zero length filled: a one-unit-wide bar of 2h + 1.
      {"zero length", 12, 12, 12, 12, 5, 1,
       {".........", ".........", "....X....", "....X....", "....X....", "....X....", "....X....", "........."}},
      // Rounded ends need h >= 2: width 3 keeps square ends.
      {"style 2 w3", 10, 11, 14, 11, 3, 2,
       {".........", ".........", "..XXXXX..", "..XXXXX..", "..XXXXX..", ".........", "........."}},
      // General (4, 2) with w' = 3: L = 4, o = (1, -1); corners (11, 9), (9, 11), (15, 11),
      // (13, 13); rows 9: 11-12, 10: 10-14, 11: 9-15, 12: 11-14, 13: 13.
      {"general", 10, 10, 14, 12, 3, 1,
       {".........", "...XX....", "..XXXXX..", ".XXXXXXX.", "...XXXX..", ".....X...", "........."}},
      // Diagonal w' = 3: h45 = 1, the five diagonals x - y = -2 ... 2; the two between
      // the offset copies are one unit longer.
      {"diagonal", 10, 10, 13, 13, 3, 1,
       {".........", "..XX.....", ".XXXX....", ".XXXXX...", "..XXXXX..", "...XXXX..", "....XX...",
        "........."}},
  };
  for (const Case& c : cases) {
    Rig rig;
    curves::thick_segment(rig.d(), c.x1, c.y1, c.x2, c.y2, c.w, c.style);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 8, 8, c.picture)) << c.name;
    EXPECT_EQ(rig.d().state.current, (Point{c.x2, c.y2})) << c.name;
  }
}

TEST(ThickSegment, DiagonalOfWidthOneIsTheSegmentFiveTimes) {
  for (const std::int16_t w : {std::int16_t{0}, std::int16_t{1}}) {
    Rig rig;
    driver::set_xor_mode(rig.d());
    curves::thick_segment(rig.d(), 100, 100, 60, 140, w, 1);
    const auto band = testing::screen_of(rig);
    rig.clear_screen();
    lines::line(rig.d(), 100, 100, 60, 140);
    EXPECT_TRUE(testing::same_screen(testing::screen_of(rig), band)) << "width " << w;
  }
}

TEST(ThickSegment, RoundedEndsAreFilledCirclesOfHalfTheWidth) {
  Rig rig;
  curves::thick_segment(rig.d(), 100, 100, 200, 100, 21, 2);  // h = 10
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{90, 210}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 110), (testing::RowExtent{97, 203}));
  EXPECT_EQ(testing::row_extent(rig.fb(), 111), (testing::RowExtent{1, 0}));
  EXPECT_EQ(rig.d().state.current, (Point{200, 100}));  // the circles moved it; the rule puts it back
  // Zero length with rounded ends: both discs at the same point cancel under XOR, the
  // bar remains.
  Rig x;
  driver::set_xor_mode(x.d());
  curves::thick_segment(x.d(), 50, 50, 50, 50, 9, 2);
  Rig y;
  curves::thick_segment(y.d(), 50, 50, 50, 50, 9, 1);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(x), testing::screen_of(y)));
}

TEST(ThickSegment, RejectedFiguresDrawNothingYetMoveTheCurrentPoint) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 300, 300);
  struct Case { std::int16_t x1, y1, x2, y2, w; };
  const Case cases[] = {
      {20, 150, 95, 170, 9},     // general, left: the end disc would reach x = 99
      {305, 150, 400, 201, 9},   // general, right
      {150, 20, 190, 95, 9},     // general, above
      {150, 449, 190, 500, 9},   // general, below the last row on screen (347 at offset 0)
      {20, 150, 94, 224, 9},     // diagonal, left
      {150, 460, 200, 510, 5},   // diagonal, below
  };
  for (const Case& c : cases) {
    for (std::uint16_t style = 0; style <= 2; ++style) {
      curves::thick_segment(rig.d(), c.x1, c.y1, c.x2, c.y2, c.w, style);
      EXPECT_EQ(rig.d().state.current, (Point{c.x2, c.y2}));
    }
  }
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(ThickSegment, ARoundedEndShowingInTheWindowKeepsTheFigure) {
  // The corners' x are 23, 17, 98 and 92, all left of xmin = 100, so the body is
  // rejected; but the disc of radius 10 about the end (95, 171) reaches x = 105, and
  // leaving it out with the body would lose what shows of the figure.
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 300, 300);
  curves::thick_segment(rig.d(), 20, 150, 95, 171, 21, 1);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);  // square ends: nothing shows
  curves::thick_segment(rig.d(), 20, 150, 95, 171, 21, 2);
  EXPECT_EQ(testing::row_extent(rig.fb(), 71), (testing::RowExtent{0, 5}));  // world row 171
  EXPECT_EQ(rig.d().state.current, (Point{95, 171}));
}

TEST(ThickSegment, RelativeFormStartsAtTheCurrentPoint) {
  Rig a, b;
  a.d().state.current = {200, 150};
  curves::thick_segment_rel(a.d(), 70, -33, 13, 2);
  curves::thick_segment(b.d(), 200, 150, 270, 117, 13, 2);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(a), testing::screen_of(b)));
  EXPECT_EQ(a.d().state.current, (Point{270, 117}));
}

TEST(ThickSegment, GeneralFillCrossingTheWindowSideReachesTheScreenEdge) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 0, 719, 347);
  state::set_screen_offset(rig.d(), 100, 0);
  curves::thick_segment(rig.d(), 50, 100, 200, 150, 9, 1);
  // World x 50 lands on column 50, left of the window's first column (100).
  EXPECT_TRUE(testing::pixel(rig.fb(), 50, 100));
  EXPECT_FALSE(testing::pixel(rig.fb(), 40, 100));
  // The outline of the same segment stops at the window.
  rig.clear_screen();
  curves::thick_segment(rig.d(), 50, 100, 200, 150, 9, 0);
  EXPECT_FALSE(testing::pixel(rig.fb(), 50, 100));
}

// The corners of a general-direction segment, worked out from the widths as described.
void general_corners(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t w,
                     Point (&c)[4]) {
  const int wo = w | 1;
  const int dx = x2 - x1, dy = y2 - y1;
  const int len = curves::segment_length(dx, dy);
  auto q = [&](int n) { return n / len + ((2 * (n % len) >= len) ? 1 : 0); };
  const int ox = (dy > 0 ? 1 : -1) * (q(wo * std::abs(dy)) >> 1);
  const int oy = -(dx > 0 ? 1 : -1) * (q(wo * std::abs(dx)) >> 1);
  c[0] = {static_cast<std::int16_t>(x1 + ox), static_cast<std::int16_t>(y1 + oy)};
  c[1] = {static_cast<std::int16_t>(x1 - ox), static_cast<std::int16_t>(y1 - oy)};
  c[2] = {static_cast<std::int16_t>(x2 + ox), static_cast<std::int16_t>(y2 + oy)};
  c[3] = {static_cast<std::int16_t>(x2 - ox), static_cast<std::int16_t>(y2 - oy)};
}

TEST(ThickSegment, RowsBeyondTheWindowSideAreNotStretchedTowardIt) {
  // Records seeded with (xmax + 2, xmin - 2) would start every row that lies wholly
  // right of the window at xmax + 2, filling world x 302 to 430 on row 165 here,
  // pixels of no figure. Empty records leave that row to the segment alone.
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 300, 347);
  curves::thick_segment(rig.d(), 250, 100, 450, 160, 21, 1);
  const testing::RowExtent row = testing::row_extent(rig.fb(), 165);
  EXPECT_GT(row.left, 420);
  EXPECT_FALSE(row.empty());
  EXPECT_FALSE(testing::pixel(rig.fb(), 320, 165));

  testing::ModelSpanFill seeded({0, 0, 300, 347}, {0, 0}, true);
  Point c[4];
  general_corners(250, 100, 450, 160, 21, c);
  seeded.scan_edge(c[0], c[2]);
  seeded.scan_edge(c[0], c[1]);
  seeded.scan_edge(c[1], c[3]);
  seeded.scan_edge(c[2], c[3]);
  testing::ModelScreen stretched;
  seeded.draw(stretched);
  EXPECT_TRUE(stretched.at(320, 165));
}

TEST(ThickSegment, GeneralFillAtZoomOneMatchesThePlainModel) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> coord(-300, 1000), width(0, 80), off(-200, 300), win(0, 400);
  int compared = 0;
  for (int i = 0; i < 300; ++i) {
    const state::ClipWindow w{static_cast<std::int16_t>(win(gen) - 200), static_cast<std::int16_t>(win(gen) - 200),
                              0, 0};
    const state::ClipWindow window{w.xmin, w.ymin, static_cast<std::int16_t>(w.xmin + 100 + win(gen)),
                                   static_cast<std::int16_t>(w.ymin + 50 + win(gen))};
    const Point offset{static_cast<std::int16_t>(off(gen)), static_cast<std::int16_t>(off(gen))};
    const auto x1 = static_cast<std::int16_t>(coord(gen)), y1 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto x2 = static_cast<std::int16_t>(coord(gen)), y2 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto wd = static_cast<std::int16_t>(width(gen));
    if (x1 == x2 || y1 == y2 || std::abs(x2 - x1) == std::abs(y2 - y1)) continue;

    Rig rig;
    state::set_clip_window(rig.d(), window.xmin, window.ymin, window.xmax, window.ymax);
    state::set_screen_offset(rig.d(), offset.x, offset.y);
    curves::thick_segment(rig.d(), x1, y1, x2, y2, wd, 1);

    testing::ModelSpanFill model(window, offset);
    Point c[4];
    general_corners(x1, y1, x2, y2, wd, c);
    const int lx = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), hx = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const int ly = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), hy = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    testing::ModelScreen expected;
    if (!(lx > window.xmax || hx < window.xmin || ly > model.ylast || hy < window.ymin)) {
      model.scan_edge(c[0], c[2]);
      model.scan_edge(c[0], c[1]);
      model.scan_edge(c[1], c[3]);
      model.scan_edge(c[2], c[3]);
      model.draw(expected);
    }
    bool same = true;
    for (int y = 0; y < 348; ++y)
      for (int x = 0; x < 720; ++x)
        if (expected.at(x, y) != testing::pixel(rig.fb(), x, y)) {
          if (same) std::printf("first difference at (%d, %d): model %d\n", x, y, int(expected.at(x, y)));
          same = false;
        }
    EXPECT_TRUE(same) << "segment (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ") w " << wd
                      << " window " << window.xmin << " " << window.ymin << " " << window.xmax << " "
                      << window.ymax << " offset " << offset.x << " " << offset.y;
    ++compared;
  }
  EXPECT_GT(compared, 200);
}

TEST(ThickSegment, AtZoomTwoTheFillCoversItsOutline) {
  // Segments wholly inside the window fill each row exactly from the outline's leftmost
  // to its rightmost pixel; segments crossing the window's edges cover every pixel of
  // their (clipped) outline.
  std::mt19937 gen(2024);
  std::uniform_int_distribution<int> coord(-200, 1500), width(0, 60);
  int inside = 0;
  for (int i = 0; i < 400; ++i) {
    const auto x1 = static_cast<std::int16_t>(coord(gen)), y1 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto x2 = static_cast<std::int16_t>(coord(gen)), y2 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto wd = static_cast<std::int16_t>(width(gen));
    if (x1 == x2 || y1 == y2 || std::abs(x2 - x1) == std::abs(y2 - y1)) continue;
    Rig rig(testing::with_zoom(2));
    state::set_zoom(rig.d(), 2);
    state::set_clip_window(rig.d(), 0, 0, 1199, 599);
    state::set_screen_offset(rig.d(), 60, 24);  // window pixels: columns 60-659, rows 24-323
    curves::thick_segment(rig.d(), x1, y1, x2, y2, wd, 0);
    const auto outline = testing::screen_of(rig);
    rig.clear_screen();
    curves::thick_segment(rig.d(), x1, y1, x2, y2, wd, 1);
    const bool within = std::min(x1, x2) - wd > 0 && std::max(x1, x2) + wd < 1199 &&
                        std::min(y1, y2) - wd > 0 && std::max(y1, y2) + wd < 599;
    inside += within;
    for (int row = 0; row < 348; ++row) {
      const testing::RowExtent o = testing::row_extent(outline.data(), row);
      const testing::RowExtent f = testing::row_extent(rig.fb(), row);
      if (within) {
        ASSERT_EQ(f, o) << "row " << row << " segment " << x1 << " " << y1 << " " << x2 << " " << y2 << " w " << wd;
      }
      for (int x = 0; x < 720; ++x)
        ASSERT_TRUE(!testing::pixel(outline.data(), x, row) || testing::pixel(rig.fb(), x, row))
            << "outline pixel (" << x << ", " << row << ") not filled; segment " << x1 << " " << y1 << " " << x2
            << " " << y2 << " w " << wd;
    }
  }
  EXPECT_GT(inside, 20);
}

TEST(ThickSegment, AtZoomTwoRowsBelowTheZoomOneLimitAreNotRejected) {
  // At zoom 2 the window's world rows 348 to 695 are on screen (pixel rows 174-347);
  // a segment there must be drawn in every style.
  for (std::uint16_t style = 0; style <= 2; ++style) {
    Rig rig(testing::with_zoom(2));
    state::set_zoom(rig.d(), 2);
    state::set_clip_window(rig.d(), 0, 0, 1439, 695);
    curves::thick_segment(rig.d(), 100, 600, 300, 650, 9, style);
    curves::thick_segment(rig.d(), 400, 600, 450, 650, 9, style);  // diagonal
    EXPECT_FALSE(testing::row_extent(rig.fb(), 310).empty()) << "style " << style;
    // The diagonal covers pixels (200, 300)-(225, 325).
    bool diagonal = false;
    for (int x = 190; x < 236; ++x) diagonal = diagonal || testing::pixel(rig.fb(), x, 312);
    EXPECT_TRUE(diagonal) << "style " << style;
  }
}

TEST(ThickSegment, AtZoomTwoTheBodyMeetsItsEndDisc) {
  // At zoom 2 the end disc has a radius of 9 / 2 = 4 pixels and its top row stopped
  // short of the body's corner pixel, leaving a hole in row 73: "###.#".
  Rig rig(testing::with_zoom(64));
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 0, 0, 1438, 694);
  curves::thick_segment(rig.d(), 404, 202, 329, 155, 18, 2);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 160, 72, {"..........",
                                                     "...#####..",
                                                     ".#########"}));
}

TEST(ThickSegment, AtZoomsTwoToFourRoundedSegmentsHaveNoGapsAlongTheirRows) {
  // Body and discs are one convex figure: in every row its pixels form one run.
  std::mt19937 gen(1414);
  std::uniform_int_distribution<int> coord(200, 2600), width(4, 120), zoom(2, 4);
  int drawn = 0;
  for (int i = 0; i < 600; ++i) {
    const auto z = static_cast<std::uint16_t>(zoom(gen));
    const auto x1 = static_cast<std::int16_t>(coord(gen)), y1 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto x2 = static_cast<std::int16_t>(coord(gen)), y2 = static_cast<std::int16_t>(coord(gen) / 2);
    const auto wd = static_cast<std::int16_t>(width(gen));
    Rig rig(testing::with_zoom(4));
    state::set_zoom(rig.d(), z);
    state::set_clip_window(rig.d(), 0, 0, static_cast<std::int16_t>(720 * z - 1), static_cast<std::int16_t>(348 * z - 1));
    curves::thick_segment(rig.d(), x1, y1, x2, y2, wd, 2);
    ++drawn;
    for (int row = 0; row < 348; ++row) {
      const testing::RowExtent e = testing::row_extent(rig.fb(), row);
      for (int x = e.left; x <= e.right; ++x)
        ASSERT_TRUE(testing::pixel(rig.fb(), x, row))
            << "gap at (" << x << ", " << row << "); segment " << x1 << " " << y1 << " " << x2 << " " << y2
            << " w " << wd << " zoom " << z;
    }
  }
  EXPECT_EQ(drawn, 600);
}

TEST(ThickSegment, TheSpanTableStaysInTheWorkBuffer) {
  // A window far taller than the screen, shown from its world row 20000: only 4,096
  // records may be used, and the on-screen rows must still be filled.
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 719, 30000);
  state::set_screen_offset(rig.d(), 0, -20000);
  testing::WorkBufferGuard guard(rig);
  curves::thick_segment(rig.d(), 100, 0, 600, 30000, 41, 1);
  EXPECT_TRUE(guard.unchanged_outside());
  for (int row = 0; row < 348; ++row) ASSERT_FALSE(testing::row_extent(rig.fb(), row).empty()) << row;
}

TEST(ThickSegment, WithoutAWorkBufferTheGeneralFillDrawsNothing) {
  Rig rig(testing::closed());
  rig.whole_screen_window();
  testing::WorkBufferGuard guard(rig);
  curves::thick_segment(rig.d(), 100, 100, 300, 170, 21, 2);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(rig.d().state.current, (Point{300, 170}));
  EXPECT_TRUE(guard.unchanged_outside());
  // The classes that need no table still draw.
  curves::thick_segment(rig.d(), 100, 100, 300, 100, 21, 2);
  curves::thick_segment(rig.d(), 100, 200, 150, 250, 21, 1);
  curves::thick_segment(rig.d(), 400, 100, 500, 170, 21, 0);
  EXPECT_GT(testing::set_pixel_count(rig.fb()), 0);
}

TEST(ThickSegment, XorTwiceRestoresOverRandomSegments) {
  std::mt19937 gen(99);
  std::uniform_int_distribution<int> coord(-400, 1200), width(-5, 90), pick(0, 3), zoom(1, 3), style(0, 3);
  for (int i = 0; i < 400; ++i) {
    std::int16_t x1 = static_cast<std::int16_t>(coord(gen)), y1 = static_cast<std::int16_t>(coord(gen) / 2);
    std::int16_t x2 = static_cast<std::int16_t>(coord(gen)), y2 = static_cast<std::int16_t>(coord(gen) / 2);
    switch (pick(gen)) {  // force each direction class in turn
      case 0: y2 = y1; break;
      case 1: x2 = x1; break;
      case 2: y2 = static_cast<std::int16_t>(y1 + (x2 - x1)); break;
      default: break;
    }
    const auto wd = static_cast<std::int16_t>(width(gen));
    const auto st = static_cast<std::uint16_t>(style(gen));
    const auto z = static_cast<std::uint16_t>(zoom(gen));
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), z);
    state::set_clip_window(rig.d(), -50, -20, 900, 500);
    state::set_screen_offset(rig.d(), 10, -30);
    EXPECT_TRUE(testing::xor_twice_restores(rig, [&] { curves::thick_segment(rig.d(), x1, y1, x2, y2, wd, st); }))
        << x1 << " " << y1 << " " << x2 << " " << y2 << " w " << wd << " style " << st << " zoom " << z;
  }
}

}  // namespace
}  // namespace doz
