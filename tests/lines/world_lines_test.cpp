// line, line_rel, move_to, move_rel: the current point rule, the clamp of axis-parallel
// lines, clip_line with quotients truncated toward zero, the mapping through offset and
// zoom, and lines beyond the arithmetic limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <random>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "lines/clip_line.h"
#include "support/picture.h"
#include "support/rig.h"
#include "lines/line_fixtures.h"

namespace doz {
namespace {

using testing::Rig;

using testing::small_window;

state::Point current(Rig& rig) { return rig.d().state.current; }

TEST(WorldLines, ZeroLengthLineIsOnePixelOnlyInsideTheWindow) {
  Rig rig = small_window();
  lines::move_to(rig.d(), 40, 30);
  lines::line_rel(rig.d(), 0, 0);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 39, 29, {"...", ".X.", "..."}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 1);
  EXPECT_EQ(current(rig), (state::Point{40, 30}));
  lines::move_to(rig.d(), 140, 30);
  lines::line_rel(rig.d(), 0, 0);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 1);
  EXPECT_EQ(current(rig), (state::Point{140, 30}));
}

TEST(WorldLines, CurrentPointEndsAtTheUnclippedEnd) {
  Rig rig = small_window();
  lines::line(rig.d(), 200, 200, 300, 250);  // wholly outside
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(current(rig), (state::Point{300, 250}));
  lines::line_rel(rig.d(), -250, -200);  // from (300, 250) to (50, 50): clipped, visible part drawn
  EXPECT_EQ(current(rig), (state::Point{50, 50}));
  EXPECT_TRUE(testing::pixel(rig.fb(), 50, 50));
  lines::line_rel(rig.d(), 0, 10);  // continues from (50, 50) down to (50, 60)
  EXPECT_TRUE(testing::picture_is(rig.fb(), 49, 58, {".X.", ".X.", ".X.", "..."}));
  lines::move_rel(rig.d(), -60, 5);
  EXPECT_EQ(current(rig), (state::Point{-10, 65}));
  lines::move_rel(rig.d(), -32768, 0);  // the coordinate wraps at 16 bits
  EXPECT_EQ(current(rig), (state::Point{32758, 65}));
}

TEST(WorldLines, AxisParallelLinesAreClampedToTheWindow) {
  Rig rig = small_window();
  lines::line(rig.d(), 0, 0, 100, 0);  // edges are inside
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 101);

  for (bool reversed : {false, true}) {
    Rig r = small_window();
    if (reversed) lines::line(r.d(), 50, 200, 50, -20);
    else lines::line(r.d(), 50, -20, 50, 200);
    EXPECT_EQ(testing::set_pixel_count(r.fb()), 101);
    EXPECT_TRUE(testing::pixel(r.fb(), 50, 0));
    EXPECT_TRUE(testing::pixel(r.fb(), 50, 100));
    EXPECT_EQ(current(r), reversed ? (state::Point{50, -20}) : (state::Point{50, 200}));
  }

  Rig outside = small_window();
  lines::line(outside.d(), 101, -5, 101, 50);
  lines::line(outside.d(), -1, 10, -1, 20);
  lines::line(outside.d(), 10, 101, 90, 101);
  lines::line(outside.d(), 10, 50, 10, 150);  // rows 50 to 100 only
  lines::line(outside.d(), 200, 70, 101, 70);
  EXPECT_EQ(testing::set_pixel_count(outside.fb()), 51);
}

// Quotients are truncated toward zero, not floored: one case per edge, each with a
// negative quotient where the two differ.
TEST(WorldLines, ClippingTruncatesQuotientsTowardZero) {
  struct Case { std::int16_t x1, y1, x2, y2; int column, row; std::vector<std::string> picture; };
  const Case cases[] = {
      {-1, 1, 2, 0, 0, 0, {"..X", "XX."}},       // left edge: y = 1 + (-1) / 3 stays 1
      {-1, 0, 2, 1, 0, 0, {"XX.", "..X"}},
      {1, -1, 0, 2, 0, 0, {".X", ".X", "X."}},   // top edge: x = 1 + (-1) / 3 stays 1
      {5, 102, 4, 99, 4, 99, {"X.", ".X"}},      // bottom edge: x = 5 + 2 / -3 stays 5
      {102, 5, 99, 4, 99, 4, {"X.", ".X"}},      // right edge: y = 5 + 2 / -3 stays 5
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      Rig rig = small_window();
      if (reversed) lines::line(rig.d(), c.x2, c.y2, c.x1, c.y1);
      else lines::line(rig.d(), c.x1, c.y1, c.x2, c.y2);
      EXPECT_TRUE(testing::picture_is(rig.fb(), c.column, c.row, c.picture))
          << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") reversed " << reversed;
      int drawn = 0;
      for (const std::string& r : c.picture) drawn += static_cast<int>(std::count(r.begin(), r.end(), 'X'));
      EXPECT_EQ(testing::set_pixel_count(rig.fb()), drawn);
    }
  }
}

TEST(WorldLines, ClipLineRejectsAndAcceptsByOutCode) {
  const state::ClipWindow w{0, 0, 100, 100};
  EXPECT_EQ(lines::out_code(w, {-1, 101}), lines::kAboveYmax | lines::kLeftOfXmin);
  EXPECT_EQ(lines::out_code(w, {101, -1}), lines::kBelowYmin | lines::kRightOfXmax);
  EXPECT_EQ(lines::out_code(w, {100, 0}), 0);
  state::Point a{-10, -10}, b{-5, 200};  // both left of the window
  EXPECT_FALSE(lines::clip_line(w, a, b));
  a = {-50, 60};  // crosses a corner region without touching the window
  b = {60, 170};
  EXPECT_FALSE(lines::clip_line(w, a, b));
  a = {-50, 50};
  b = {150, 50};
  ASSERT_TRUE(lines::clip_line(w, a, b));  // the ends may come back exchanged
  if (a.x > b.x) std::swap(a, b);
  EXPECT_EQ(a, (state::Point{0, 50}));
  EXPECT_EQ(b, (state::Point{100, 50}));
}

TEST(WorldLines, MappingThroughOffsetAndZoom) {
  Rig rig(testing::with_zoom(4));
  state::set_clip_window(rig.d(), 100, 200, 819, 547);
  lines::line(rig.d(), 100, 200, 819, 547);
  EXPECT_TRUE(testing::pixel(rig.fb(), 0, 0));
  EXPECT_TRUE(testing::pixel(rig.fb(), 719, 347));

  Rig shifted(testing::with_zoom(4));
  state::set_clip_window(shifted.d(), 0, 0, 100, 100);
  state::set_screen_offset(shifted.d(), 300, 200);
  state::set_zoom(shifted.d(), 2);
  lines::line(shifted.d(), 10, 10, 20, 10);  // columns 305-310 of row 205
  EXPECT_TRUE(testing::picture_is(shifted.fb(), 304, 204, {"........", ".XXXXXX.", "........"}));
}

// At zoom 4 both ends of a short line can land on one pixel or one column; screen_line
// draws them alike whichever way the line was given.
TEST(WorldLines, ZoomedLinesCollapsingToAPixelOrAColumn) {
  Rig rig = small_window(4);
  state::set_zoom(rig.d(), 4);
  lines::move_to(rig.d(), 8, 8);
  lines::line_rel(rig.d(), 3, 0);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 1, 1, {"...", ".X.", "..."}));
  for (bool reversed : {false, true}) {
    Rig r = small_window(4);
    state::set_zoom(r.d(), 4);
    if (reversed) lines::line(r.d(), 43, 23, 40, 0);
    else lines::line(r.d(), 40, 0, 43, 23);  // general path, one column after mapping
    EXPECT_TRUE(testing::picture_is(r.fb(), 9, 0, {".X.", ".X.", ".X.", ".X.", ".X.", ".X.", "..."}));
  }
}

// A line of one pixel goes to screen_line as a span of one: under XOR it flips that
// pixel alone, and the same call again clears it.
TEST(WorldLines, OnePixelLineUnderXorFlipsThatPixelAlone) {
  Rig rig = small_window();
  driver::set_xor_mode(rig.d());
  lines::line(rig.d(), 5, 5, 5, 5);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 4, 4, {"...", ".X.", "..."}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 1);
  lines::line(rig.d(), 5, 5, 5, 5);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(WorldLines, TablePathAgreesWithTypedCalls) {
  Rig typed = small_window();
  lines::line(typed.d(), 3, 4, 60, 17);
  lines::line_rel(typed.d(), -20, 40);
  lines::move_to(typed.d(), 90, 90);
  lines::move_rel(typed.d(), -5, -5);
  lines::line_rel(typed.d(), -80, 3);
  Rig table = small_window();
  table.call(28, {3, 4, 60, 17});
  table.call(29, {static_cast<std::uint16_t>(-20), 40});
  table.call(30, {90, 90});
  table.call(31, {static_cast<std::uint16_t>(-5), static_cast<std::uint16_t>(-5)});
  table.call(29, {static_cast<std::uint16_t>(-80), 3});
  EXPECT_TRUE(testing::same_screen(table.fb(), typed.fb()));
  EXPECT_EQ(current(typed), current(table));
  EXPECT_GT(testing::set_pixel_count(table.fb()), 100);
}

// Ends more than 32767 units apart: the crossing is computed with exact differences, so
// the visible part is the true one.
TEST(WorldLines, EndsFarApartAreClippedWhereTheyReallyCross) {
  Rig rig = small_window();
  lines::line(rig.d(), -30000, -30000, 30000, 30000);
  for (int i = 0; i <= 100; ++i) EXPECT_TRUE(testing::pixel(rig.fb(), i, i)) << i;
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 101);
  EXPECT_EQ(current(rig), (state::Point{30000, 30000}));

  Rig flat = small_window();
  lines::line(flat.d(), -32768, 40, 32767, 60);  // slope 20 / 65535: row 50 at the window
  EXPECT_TRUE(testing::picture_is(flat.fb(), 0, 49, {"...", "XXX", "..."}));
  EXPECT_EQ(testing::set_pixel_count(flat.fb()), 101);
}

// The same call twice under XOR: every pixel of a clipped, mapped line is written once.
TEST(WorldLines, DrawnTwiceUnderXorRestoresTheScreen) {
  Rig rig(testing::with_zoom(3));
  std::mt19937 fill(21);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(fill());
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> v(-1500, 2500), kind(0, 3);
  for (int zoom : {1, 3}) {
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(zoom));
    state::set_clip_window(rig.d(), -100, -50, static_cast<std::int16_t>(-100 + 719 * zoom),
                           static_cast<std::int16_t>(-50 + 347 * zoom));
    for (int i = 0; i < 2000; ++i) {
      const auto x1 = static_cast<std::int16_t>(v(rng)), y1 = static_cast<std::int16_t>(v(rng));
      auto x2 = static_cast<std::int16_t>(v(rng)), y2 = static_cast<std::int16_t>(v(rng));
      const int k = kind(rng);
      if (k == 1) x2 = x1;
      if (k == 2) y2 = y1;
      lines::line(rig.d(), x1, y1, x2, y2);
      lines::line(rig.d(), x1, y1, x2, y2);
      ASSERT_TRUE(testing::same_screen(rig.fb(), before.data())) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  }
}

}  // namespace
}  // namespace doz
