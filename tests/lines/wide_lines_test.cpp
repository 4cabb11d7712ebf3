// Wide lines: the line and its two side copies from WideLineOffsets for each line
// class, at zoom 1 and 2 the same three-pixel band, a plain line above zoom 2, the
// copies clipped on their own, XOR restoring; and no_op3 doing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/wide_lines.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "lines/screen_line.h"
#include "support/picture.h"
#include "support/rig.h"
#include "lines/line_fixtures.h"

namespace doz {
namespace {

using testing::Rig;

using testing::small_window;

::testing::AssertionResult same_screen(Rig& a, Rig& b) { return testing::same_screen(a.fb(), b.fb(), "first", "second"); }

// For each class, in both directions: the three strokes the offsets give, drawn as
// screen lines at zoom 1; at zoom 2 the doubled world line makes the same band.
TEST(WideLines, OffsetsOfEachLineClassAtZoomOneAndTwo) {
  struct Stroke { int x1, y1, x2, y2; };
  // One row of the table: the ends given to wide_line, then in a and b the two side copies it must
  // add. All are screen pixels at zoom 1.
  struct Case { const char* name; int x1, y1, x2, y2; Stroke a, b; };
  // Steep and vertical lines have copies one column to each side, shallow and horizontal ones one
  // row above and below. For these, swapping the ends gives the same band. For exact diagonals the
  // direction counts: the copies of 10-15 span 7 pixels going right but 5 going left, against the
  // line's 6.
  const Case cases[] = {
      {"vertical", 10, 10, 10, 20, {9, 10, 9, 20}, {11, 10, 11, 20}},
      {"horizontal", 10, 10, 20, 10, {10, 9, 20, 9}, {10, 11, 20, 11}},
      {"steep", 10, 10, 13, 20, {9, 10, 12, 20}, {11, 10, 14, 20}},
      {"steep, up-left", 13, 20, 10, 10, {12, 20, 9, 10}, {14, 20, 11, 10}},
      {"shallow", 10, 10, 20, 13, {10, 9, 20, 12}, {10, 11, 20, 14}},
      {"shallow, leftward", 20, 13, 10, 10, {20, 12, 10, 9}, {20, 14, 10, 11}},
      {"same diagonal", 10, 10, 15, 15, {10, 9, 16, 15}, {9, 10, 15, 16}},
      {"same diagonal, up-left", 15, 15, 10, 10, {15, 14, 11, 10}, {14, 15, 10, 11}},
      {"opposite diagonal", 10, 15, 15, 10, {9, 15, 15, 9}, {10, 16, 16, 10}},
      {"opposite diagonal, down-left", 15, 10, 10, 15, {14, 10, 10, 14}, {15, 11, 11, 15}},
  };
  for (const Case& c : cases) {
    // The expected band comes straight from screen_line, with no window or zoom involved. In each
    // row the three strokes share no pixel, so the order they are drawn in does not matter.
    Rig want;
    for (const Stroke& s : {c.a, c.b, Stroke{c.x1, c.y1, c.x2, c.y2}})
      lines::screen_line(want.d(), static_cast<std::int16_t>(s.x1), static_cast<std::int16_t>(s.y1),
                         static_cast<std::int16_t>(s.x2), static_cast<std::int16_t>(s.y2));
    Rig one = small_window();
    lines::wide_line(one.d(), static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                     static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2));
    EXPECT_TRUE(same_screen(want, one)) << c.name << " at zoom 1";
    // The current point is the second end of the line itself, not the end of a side copy.
    EXPECT_EQ(one.d().state.current, (state::Point{static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2)}));
    // Ends and window are doubled together, so (10,10)-(13,20) goes in as (20,20)-(26,40) and
    // lands on the same pixels. The unchanged expectation means the copies lie one pixel away on
    // the screen, not one world unit.
    Rig two = small_window(2);
    state::set_clip_window(two.d(), 0, 0, 200, 200);
    state::set_zoom(two.d(), 2);
    lines::wide_line(two.d(), static_cast<std::int16_t>(2 * c.x1), static_cast<std::int16_t>(2 * c.y1),
                     static_cast<std::int16_t>(2 * c.x2), static_cast<std::int16_t>(2 * c.y2));
    EXPECT_TRUE(same_screen(want, two)) << c.name << " at zoom 2";
  }
}

// Diagonal copies running right are one pixel longer than the line, running left one
// pixel shorter; all three are exact diagonals.
TEST(WideLines, DiagonalBandPicture) {
  Rig rig = small_window();
  lines::wide_line(rig.d(), 10, 10, 15, 15);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 8, 8, {
      "..........",
      "..X.......",
      ".XXX......",
      "..XXX.....",
      "...XXX....",
      "....XXX...",
      ".....XXX..",
      "......XXX.",
      ".......X.."}));
}

TEST(WideLines, ZeroLengthIsThreePixelsInARow) {
  // A zero-length line is vertical, horizontal and diagonal at once. The expected row, columns 39
  // to 41, has its neighbours left and right, as a vertical line has. Scaling the start by the
  // zoom keeps the centre at pixel (40, 30).
  for (std::uint16_t zoom : {std::uint16_t{1}, std::uint16_t{2}}) {
    Rig rig = small_window(2);
    state::set_zoom(rig.d(), zoom);
    lines::move_to(rig.d(), static_cast<std::int16_t>(40 * zoom), static_cast<std::int16_t>(30 * zoom));
    lines::wide_line_rel(rig.d(), 0, 0);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 38, 29, {".....", ".XXX.", "....."})) << "zoom " << zoom;
  }
}

TEST(WideLines, AboveZoomTwoAWideLineIsAPlainLine) {
  for (std::uint16_t zoom : {std::uint16_t{3}, std::uint16_t{5}}) {
    Rig wide = small_window(5), plain = small_window(5);
    state::set_zoom(wide.d(), zoom);
    state::set_zoom(plain.d(), zoom);
    lines::wide_line(wide.d(), 3, 7, 90, 40);
    // The relative line starts from the point the first call left, (90, 40), and runs to (90, 10).
    // A wrong current point after wide_line would therefore show in the picture too.
    lines::wide_line_rel(wide.d(), 0, -30);
    lines::line(plain.d(), 3, 7, 90, 40);
    lines::line_rel(plain.d(), 0, -30);
    EXPECT_TRUE(same_screen(wide, plain)) << "zoom " << zoom;
    EXPECT_EQ(wide.d().state.current, plain.d().state.current);
  }
}

TEST(WideLines, CopyOutsideTheWindowIsLost) {
  Rig rig = small_window();
  // The left copy would lie at x = -1, outside the window, and is dropped whole. Columns 0 and 1
  // over rows 10 to 20 remain: 2 * 11 = 22 pixels.
  lines::wide_line(rig.d(), 0, 10, 0, 20);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 9, {"...", "XX.", "XX."}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 22);
  EXPECT_EQ(rig.d().state.current, (state::Point{0, 20}));
}

TEST(WideLines, DrawnTwiceUnderXorRestoresTheScreen) {
  Rig rig(testing::with_zoom(2));
  std::mt19937 fill(31);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(fill());
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  std::mt19937 rng(37);
  std::uniform_int_distribution<int> v(-300, 1600), kind(0, 4);
  for (int zoom : {1, 2}) {
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(zoom));
    // The window covers columns 0-719 and rows 0-347 at either zoom. At zoom 2 it reaches 1438 and
    // 694, so ends drawn from -300 to 1600 still fall off every side.
    state::set_clip_window(rig.d(), 0, 0, static_cast<std::int16_t>(719 * zoom), static_cast<std::int16_t>(347 * zoom));
    for (int i = 0; i < 2000; ++i) {
      const auto x1 = static_cast<std::int16_t>(v(rng)), y1 = static_cast<std::int16_t>(v(rng));
      auto x2 = static_cast<std::int16_t>(v(rng)), y2 = static_cast<std::int16_t>(v(rng));
      const int k = kind(rng);
      if (k == 1) x2 = x1;
      if (k == 2) y2 = y1;
      if (k == 3) y2 = static_cast<std::int16_t>(y1 + (x2 - x1));
      lines::wide_line(rig.d(), x1, y1, x2, y2);
      // The ends must come in the same order as before. With an exact diagonal given backwards the
      // copies have other lengths, and their end pixels would stay inverted.
      lines::wide_line(rig.d(), x1, y1, x2, y2);
      ASSERT_TRUE(testing::same_screen(rig.fb(), before.data())) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
  }
}

TEST(WideLines, NoOp3ChangesNothing) {
  Rig rig = small_window();
  // A current point away from the origin, so that a call which reset or moved it would be noticed
  // below.
  lines::move_to(rig.d(), 5, 6);
  rig.call(18, {0xFFFF, 0x8000, 12});
  lines::no_op3(rig.d(), 1, 2, 3);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(rig.d().state.current, (state::Point{5, 6}));
}

TEST(WideLines, TablePathAgreesWithTypedCalls) {
  Rig typed = small_window(), table = small_window();
  lines::wide_line(typed.d(), 5, 7, 90, 33);
  // From (90, 33) this runs to (50, 73), an exact diagonal going left, so the band also depends on
  // the sign of the first argument surviving the table call. There -40 travels as the unsigned
  // word 65496.
  lines::wide_line_rel(typed.d(), -40, 40);
  table.call(19, {5, 7, 90, 33});
  table.call(20, {static_cast<std::uint16_t>(-40), 40});
  EXPECT_TRUE(same_screen(typed, table));
  EXPECT_EQ(table.d().state.current, (state::Point{50, 73}));
}

}  // namespace
}  // namespace doz
