// The cursor: the arrow's masks at aligned and unaligned columns, the screen-edge and
// window-corner rules, save-under restoring every byte, the crosshair's centre gap, and
// positions that must draw nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <doz/cursor/cursor.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>
#include "raster/frame_buffer.h"
#include "support/memory_guard.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// The arrow over a clear screen and over a set one ('.' clear, 'X' set).
const std::vector<std::string> kArrowOnClear = {
    "X.......", "XX......", "XXX.....", "XXXX....", "XXXXX...", "XXXXXX..", "XXXXXXX.", "XXXX....",
    "XX.XX...", "X..XX...", "....XX..", "....XX..", ".....XX.", ".....XX.", "........",
};
const std::vector<std::string> kArrowOnSet = {
    "X.XXXXXX", "XX.XXXXX", "XXX.XXXX", "XXXX.XXX", "XXXXX.XX", "XXXXXX.X", "XXXXXXX.", "XXXX....",
    "XX.XX.XX", "X..XX.XX", ".XX.XX.X", "XXX.XX.X", "XXXX.XX.", "XXXX.XX.", "XXXX....",
};

std::vector<std::uint8_t> screen(Rig& rig) { return {rig.fb(), rig.fb() + 0x8000}; }

void random_screen(Rig& rig, unsigned seed) {
  std::mt19937 rng(seed);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(rng());
}

TEST(Arrow, MasksAtAnAlignedColumn) {
  Rig rig;
  cursor::set_cursor(rig.d(), 1, 96, 20);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 96, 20, kArrowOnClear));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 47);
  EXPECT_EQ(rig.d().cursor.under.bytes_per_row, 1);

  cursor::set_cursor(rig.d(), 0, 0, 0);
  std::memset(rig.fb(), 0xFF, 0x8000);
  cursor::set_cursor(rig.d(), 1, 96, 20);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 96, 20, kArrowOnSet));
}

TEST(Arrow, MasksAtAnUnalignedColumnKeepTheNeighbours) {
  for (int background : {0x00, 0xFF}) {
    Rig rig;
    std::memset(rig.fb(), background, 0x8000);
    cursor::set_cursor(rig.d(), 1, 103, 20);  // columns 103 to 110: bytes 12 and 13
    EXPECT_EQ(rig.d().cursor.under.bytes_per_row, 2);
    const std::string side = background ? "XX" : "..";
    std::vector<std::string> expected;
    for (const auto& row : background ? kArrowOnSet : kArrowOnClear) expected.push_back(side + row + side);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 101, 20, expected));
  }
}

TEST(Arrow, RemovingRestoresEveryByte) {
  Rig rig;
  random_screen(rig, 1);
  const auto before = screen(rig);
  cursor::set_cursor(rig.d(), 1, 103, 20);
  for (int y = 0; y < 348; ++y)
    for (int b = 0; b < 90; ++b) {
      const int at = raster::RowTable[y] + b;
      if (y >= 20 && y < 35 && (b == 12 || b == 13)) continue;
      ASSERT_EQ(rig.fb()[at], before[at]) << "row " << y << " byte " << b << " is outside the arrow";
    }
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_TRUE(testing::same_screen(screen(rig), before));

  std::mt19937 rng(2);
  for (int i = 0; i < 200; ++i) {
    const auto x = static_cast<std::int16_t>(rng() % 720);
    const auto y = static_cast<std::int16_t>(rng() % 348);
    cursor::set_cursor(rig.d(), 1, x, y);
    cursor::set_cursor(rig.d(), 1, static_cast<std::int16_t>(719 - x), static_cast<std::int16_t>(347 - y));
    cursor::set_cursor(rig.d(), 0, 0, 0);
    ASSERT_TRUE(testing::same_screen(screen(rig), before)) << "after an arrow at " << x << ", " << y;
  }
}

// The arrow is tested against the screen's right and bottom edges: it must fit whole
// between its column and 719, and it never covers row 347.
TEST(Arrow, ScreenEdges) {
  struct Case { std::int16_t x, y; bool drawn; std::uint8_t rows; };
  const Case cases[] = {
      {712, 100, true, 15}, {713, 100, false, 0}, {100, 332, true, 15}, {100, 333, true, 14},
      {100, 340, true, 7}, {100, 346, true, 1}, {100, 347, false, 0}, {0, 0, true, 15},
  };
  for (const Case& c : cases) {
    Rig rig;
    cursor::set_cursor(rig.d(), 1, c.x, c.y);
    SCOPED_TRACE(::testing::Message() << "arrow at " << c.x << ", " << c.y);
    EXPECT_EQ(rig.d().cursor.visible, c.drawn ? 1 : 0);
    if (!c.drawn) {
      EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
      continue;
    }
    EXPECT_EQ(rig.d().cursor.under.rows, c.rows);
    const std::vector<std::string> shown(kArrowOnClear.begin(), kArrowOnClear.begin() + c.rows);
    EXPECT_TRUE(testing::picture_is(rig.fb(), c.x, c.y, shown));
    for (int x = 0; x < 720; ++x) ASSERT_FALSE(testing::pixel(rig.fb(), x, 347));
  }
}

TEST(Arrow, WindowCornerOffsetAndZoomSpan) {
  {
    Rig rig;
    state::set_clip_window(rig.d(), 50, 0, 719, 347);
    cursor::set_cursor(rig.d(), 1, 49, 100);  // left of xmin
    EXPECT_EQ(rig.d().cursor.visible, 0);
    state::set_clip_window(rig.d(), 0, 0, 300, 200);
    cursor::set_cursor(rig.d(), 1, 400, 250);  // beyond xmax and ymax, still on the screen
    EXPECT_EQ(rig.d().cursor.visible, 1);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 400, 250, kArrowOnClear));
  }
  // A screen offset that would put the arrow left of column 0 or above row 0.
  for (auto [ox, oy] : {std::pair{-5, 0}, std::pair{0, -1}, std::pair{-32768, -32768}}) {
    Rig rig;
    state::set_screen_offset(rig.d(), static_cast<std::int16_t>(ox), static_cast<std::int16_t>(oy));
    testing::MemoryGuard guard(rig.memory());
    cursor::set_cursor(rig.d(), 1, 2, 0);
    EXPECT_EQ(rig.d().cursor.visible, 0) << ox << ", " << oy;
    EXPECT_EQ(guard.stray_write(), std::nullopt);
  }
  // At zoom 2 the table maps 1440 world units; one unit further is not drawn even when
  // the offset would bring it on the screen.
  Rig rig(testing::with_zoom(2));
  state::set_zoom(rig.d(), 2);
  state::set_screen_offset(rig.d(), -700, 0);
  cursor::set_cursor(rig.d(), 1, 1439, 10);
  EXPECT_EQ(rig.d().cursor.visible, 1);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 19, 5, kArrowOnClear));
  cursor::set_cursor(rig.d(), 1, 1440, 10);
  EXPECT_EQ(rig.d().cursor.visible, 0);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(Arrow, OneImageAtATimeAndDrawingUnderItIsLost) {
  Rig rig;
  cursor::set_cursor(rig.d(), 1, 10, 10);
  cursor::set_cursor(rig.d(), 1, 200, 100);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 47);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 200, 100, kArrowOnClear));
  cursor::set_cursor(rig.d(), 0, 0, 0);
  const auto clear = screen(rig);
  cursor::set_cursor(rig.d(), 0, 5, 5);  // already hidden
  EXPECT_TRUE(testing::same_screen(screen(rig), clear));

  cursor::set_cursor(rig.d(), 1, 200, 100);
  raster::fill_rect(rig.d(), 196, 98, 211, 116);  // over the arrow and around it
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 196, 99,
                                  {"XXXXXXXXXXXXXXXX", "XXXX........XXXX", "XXXX........XXXX"}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 196, 114, {"XXXX........XXXX", "XXXXXXXXXXXXXXXX"}));
}

TEST(Crosshair, TwoBarsWithAGapAtTheCentre) {
  Rig rig;
  cursor::set_cursor_shape(rig.d(), 1, 10);
  random_screen(rig, 3);
  const auto before = screen(rig);
  cursor::set_cursor(rig.d(), 1, 100, 100);
  for (int y = 85; y < 115; ++y)
    for (int x = 85; x < 115; ++x) {
      const bool bar = (x == 100 && y >= 90 && y <= 110) || (y == 100 && x >= 90 && x <= 110);
      const bool inverted = bar && !(x == 100 && y == 100);
      const bool was = (before[raster::RowTable[y] + x / 8] & (0x80 >> (x & 7))) != 0;
      ASSERT_EQ(testing::pixel(rig.fb(), x, y), was != inverted) << x << ", " << y;
    }
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_TRUE(testing::same_screen(screen(rig), before));
}

TEST(Crosshair, SizeZeroAndShapeChanges) {
  Rig rig;
  cursor::set_cursor(rig.d(), 1, 50, 50);  // an arrow
  cursor::set_cursor_shape(rig.d(), 1, 0);  // removes it; crosshair of size 0
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  EXPECT_EQ(rig.d().cursor.visible, 0);
  cursor::set_cursor(rig.d(), 1, 50, 50);
  EXPECT_EQ(rig.d().cursor.visible, 1);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);

  cursor::set_cursor_shape(rig.d(), 0x0105, 5);  // only the low byte of the kind counts
  EXPECT_EQ(rig.d().cursor.kind, 5);
  cursor::set_cursor(rig.d(), 1, 50, 50);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 20);
  cursor::set_cursor_shape(rig.d(), 0, 10);  // removes the crosshair with its old size
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// Changing the shape takes the shown arrow away, background and all, and shows nothing
// until the next set_cursor with show set, which draws the new crosshair.
TEST(Crosshair, ShapeChangeOverAShownArrowRestoresItsBackground) {
  Rig rig;
  random_screen(rig, 4);
  const auto before = screen(rig);
  cursor::set_cursor(rig.d(), 1, 103, 20);
  ASSERT_NE(screen(rig), before);
  cursor::set_cursor_shape(rig.d(), 1, 5);
  EXPECT_TRUE(testing::same_screen(screen(rig), before));
  EXPECT_EQ(rig.d().cursor.visible, 0);
  cursor::set_cursor(rig.d(), 1, 200, 100);  // two bars of 11 pixels, the centre flipped twice
  int flipped = 0;
  for (int i = 0; i < 0x8000; ++i) flipped += __builtin_popcount(static_cast<unsigned>(rig.fb()[i] ^ before[i]));
  EXPECT_EQ(flipped, 20);
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_TRUE(testing::same_screen(screen(rig), before));
}

// Regression: a bar end formed in 16 bits wrapped round near the edge of the world, so
// the bar became a reversed rectangle and vanished; the ends now stop at the edge.
TEST(Crosshair, KeepsBothBarsNearTheEdgeOfTheWorld) {
  Rig rig;
  state::set_clip_window(rig.d(), 32700, 32700, 32767, 32767);
  cursor::set_cursor_shape(rig.d(), 1, 10);
  cursor::set_cursor(rig.d(), 1, 32765, 32760);
  EXPECT_TRUE(testing::pixel(rig.fb(), 65 - 10, 60));  // the horizontal bar
  EXPECT_TRUE(testing::pixel(rig.fb(), 67, 60));
  EXPECT_TRUE(testing::pixel(rig.fb(), 65, 67));  // the vertical bar
  EXPECT_TRUE(testing::pixel(rig.fb(), 65, 50));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 13 + 18 - 2);
  cursor::set_cursor(rig.d(), 0, 0, 0);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// Any sequence of cursor calls through the table, ending hidden, leaves display memory
// as it was and writes nothing else, whatever the window, offset and zoom.
TEST(Cursor, AnyArgumentsLeaveTheScreenAsItWas) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    Rig rig(testing::with_zoom(4));
    random_screen(rig, static_cast<unsigned>(round));
    auto word = [&] { return static_cast<std::uint16_t>(rng()); };
    auto small = [&] { return static_cast<std::uint16_t>(static_cast<int>(rng() % 1600) - 400); };
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(1 + round % 4));
    state::set_clip_window(rig.d(), static_cast<std::int16_t>(small()), static_cast<std::int16_t>(small()),
                           static_cast<std::int16_t>(small()), static_cast<std::int16_t>(small()));
    state::set_screen_offset(rig.d(), static_cast<std::int16_t>(small() % 800),
                             static_cast<std::int16_t>(small() % 400));
    const auto before = screen(rig);
    testing::MemoryGuard guard(rig.memory());
    guard.allow_display();
    for (int i = 0; i < 100; ++i) {
      const bool wild = rng() % 4 == 0;
      if (rng() % 8 == 0) rig.call(14, {word(), wild ? word() : static_cast<std::uint16_t>(rng() % 40)});
      rig.call(13, {word(), wild ? word() : small(), wild ? word() : small()});
    }
    rig.call(13, {0, 0, 0});
    EXPECT_EQ(guard.stray_write(), std::nullopt) << "round " << round;
    EXPECT_TRUE(testing::same_screen(screen(rig), before)) << "round " << round;
  }
}

}  // namespace
}  // namespace doz
