// Dashed lines: two pixels on, two off, restarted at the left or top end of the
// visible segment; the pixels of the solid line; XOR leaves skipped pixels alone.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/styled_lines.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "lines/screen_line.h"
#include "support/picture.h"
#include "support/rig.h"
#include "lines/line_fixtures.h"
#include "lines/reference_lines.h"

namespace doz {
namespace {

using testing::Rig;

using testing::small_window;

TEST(StyledLines, DashesStartAtTheLeftOrTopEndOfTheVisiblePart) {
  struct Case { std::int16_t x1, y1, x2, y2; int column, row; std::vector<std::string> picture; };
  const Case cases[] = {
      {0, 0, 9, 0, 0, 0, {"XX..XX..XX.."}},
      {9, 0, 0, 0, 0, 0, {"XX..XX..XX.."}},
      {-3, 0, 9, 0, 0, 0, {"XX..XX..XX.."}},   // clipped: the pattern starts at x = 0
      {200, 0, 95, 0, 94, 0, {".XX..XX."}},     // clipped on the right, drawn from x = 95
      {0, 0, 0, 5, 0, 0, {"X", "X", ".", ".", "X", "X", "."}},
      {0, 5, 0, -7, 0, 0, {"X", "X", ".", ".", "X", "X", "."}},
      {0, 6, 6, 0, 0, 0, {".......", ".....X.", "....X..", ".......", ".......", ".X.....", "X......"}},
      {5, 5, 5, 5, 4, 4, {"...", ".X.", "..."}},  // one pixel: drawn
  };
  for (const Case& c : cases) {
    Rig rig = small_window();
    lines::styled_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(testing::picture_is(rig.fb(), c.column, c.row, c.picture))
        << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    EXPECT_EQ(rig.d().state.current, (state::Point{c.x2, c.y2}));
  }
}

TEST(StyledLines, DashesStayTwoPixelsLongWhenZoomed) {
  Rig rig = small_window(4);
  state::set_clip_window(rig.d(), 0, 0, 1000, 100);
  state::set_zoom(rig.d(), 4);
  lines::styled_line(rig.d(), 0, 40, 400, 40);  // columns 0 to 100 of row 10
  for (int x = 0; x <= 100; ++x) EXPECT_EQ(testing::pixel(rig.fb(), x, 10), (x & 3) < 2) << x;
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 51);
}

TEST(StyledLines, XorLeavesSkippedPixelsAndTwiceRestores) {
  Rig rig = small_window();
  std::mt19937 fill(5);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(fill());
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  lines::styled_line(rig.d(), 0, 0, 9, 0);
  for (int x = 0; x < 12; ++x)
    EXPECT_EQ(testing::pixel(rig.fb(), x, 0) != testing::pixel(before.data(), x, 0), x <= 9 && (x & 3) < 2) << x;
  lines::styled_line(rig.d(), 9, 0, 0, 0);
  EXPECT_TRUE(testing::same_screen(rig.fb(), before.data()));

  std::mt19937 rng(17);
  state::set_clip_window(rig.d(), -200, -200, 900, 500);
  std::uniform_int_distribution<int> v(-1500, 1500);
  for (int i = 0; i < 3000; ++i) {
    const auto x1 = static_cast<std::int16_t>(v(rng)), y1 = static_cast<std::int16_t>(v(rng));
    const auto x2 = static_cast<std::int16_t>(v(rng)), y2 = static_cast<std::int16_t>(v(rng));
    lines::styled_line(rig.d(), x1, y1, x2, y2);
    lines::styled_line(rig.d(), x1, y1, x2, y2);
    ASSERT_TRUE(testing::same_screen(rig.fb(), before.data())) << x1 << "," << y1 << " " << x2 << "," << y2;
  }
}

// styled_screen_line against the pixel model: on-screen lines and lines reaching off
// the screen, whose on-screen pixels keep the phase they have on the whole line.
TEST(StyledLines, ScreenRoutineMatchesThePixelModel) {
  std::mt19937 rng(4242);
  for (bool xor_mode : {false, true}) {
    Rig rig;
    if (xor_mode) driver::set_xor_mode(rig.d());
    testing::Display model;
    for (int i = 0; i < 3000; ++i) {
      testing::LineCase c = i % 3 == 2 ? testing::random_wild_line(rng) : testing::random_screen_line(rng);
      if (c.x1 == c.x2 && c.y1 == c.y2) continue;  // the routine takes two distinct pixels
      lines::styled_screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
      testing::model_styled_line(model, c.x1, c.y1, c.x2, c.y2, xor_mode);
      ASSERT_TRUE(testing::same_display(model, rig.fb()))
          << "line " << i << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
  }
}

// Every styled pixel is a pixel of the solid line between the same ends.
TEST(StyledLines, VisitsThePixelsOfTheSolidLine) {
  std::mt19937 rng(8);
  Rig solid, dashed;
  for (int i = 0; i < 200; ++i) {
    const testing::LineCase c = testing::random_screen_line(rng);
    if (c.x1 == c.x2 && c.y1 == c.y2) continue;
    solid.clear_screen();
    dashed.clear_screen();
    lines::screen_line(solid.d(), c.x1, c.y1, c.x2, c.y2);
    lines::styled_screen_line(dashed.d(), c.x1, c.y1, c.x2, c.y2);
    for (std::uint32_t b = 0; b < 0x8000; ++b)
      ASSERT_EQ(dashed.fb()[b] & ~solid.fb()[b], 0) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(StyledLines, TablePathAgreesWithTypedCalls) {
  Rig typed = small_window(), table = small_window();
  lines::styled_line(typed.d(), -5, 7, 90, 33);
  lines::styled_line_rel(typed.d(), -40, 60);
  table.call(23, {static_cast<std::uint16_t>(-5), 7, 90, 33});
  table.call(24, {static_cast<std::uint16_t>(-40), 60});
  EXPECT_TRUE(testing::same_screen(table.fb(), typed.fb()));
  EXPECT_EQ(table.d().state.current, (state::Point{50, 93}));
  EXPECT_GT(testing::set_pixel_count(table.fb()), 50);
}

}  // namespace
}  // namespace doz
