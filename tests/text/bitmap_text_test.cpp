// Bitmap text at a world point: cell placement, the whole-string rejection and the
// skip and stop rules at the window's edges, zoom, overbars, codes without glyphs,
// the TextBuffer copy of zero-terminated strings and its limits, and the table path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>
#include <doz/text/bitmap_text.h>
#include "text/mode_ops.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// A character code with the screen column of its cell's left edge and the screen row of its bottom
// edge. The glyph's eight rows run upward from there, so a cell at row 20 covers rows 13 to 20.
// Column and row are plain ints, so a test can compute them from offsets; they may lie off the
// screen.
struct Cell {
  std::uint8_t code;
  int column;
  int row;
};

// The screen holds exactly these cells, each as draw_char draws it.
::testing::AssertionResult screen_holds(Rig& rig, const std::vector<Cell>& cells) {
  // The expected picture is built on a second rig with a blank screen. The cells are ORed onto it,
  // so their order does not matter and overlapping cells merge.
  Rig want;
  for (const Cell& c : cells)
    text::draw_char_or(want.d(), c.code, static_cast<std::int16_t>(c.column), static_cast<std::int16_t>(c.row));
  // The comparison covers all 32 KB, including the undisplayed bytes at the end of each bank, so a
  // stray write fails here even when no visible pixel differs.
  if (std::equal(want.fb(), want.fb() + 0x8000, rig.fb())) return ::testing::AssertionSuccess();
  auto out = ::testing::AssertionFailure() << "the screen differs from the cells";
  for (const Cell& c : cells) out << " (" << int(c.code) << " at " << c.column << ", " << c.row << ")";
  out << "; " << testing::screen_difference(rig.fb(), want.fb(), "screen", "cells");
  return out;
}

state::Point current(Rig& rig) { return rig.d().state.current; }

TEST(BitmapText, CellsFromTheBottomLeftCorner) {
  Rig rig;
  text::bitmap_text(rig.d(), rig.place_counted("AB"), 10, 20);
  EXPECT_TRUE(screen_holds(rig, {{'A', 10, 20}, {'B', 18, 20}}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 10, 13, {"..XXX...XXXXXX.."}));  // top row 13
  EXPECT_TRUE(testing::picture_is(rig.fb(), 10, 19, {"X.....X.XXXXXX.."}));  // baseline row 19
  // Drawing leaves the current point at the string's start; it does not advance past the last
  // cell.
  EXPECT_EQ(current(rig), (state::Point{10, 20}));
}

// Screen position is world minus window minimum plus offset: column 1010 - 1000 + 40 = 50 and row
// -480 + 500 + 60 = 80.
TEST(BitmapText, MappedThroughWindowAndOffset) {
  Rig rig;
  state::set_clip_window(rig.d(), 1000, -500, 1300, -300);
  state::set_screen_offset(rig.d(), 40, 60);
  text::bitmap_text(rig.d(), rig.place_counted("Hi"), 1010, -480);
  EXPECT_TRUE(screen_holds(rig, {{'H', 50, 80}, {'i', 58, 80}}));
}

// A string that draws nothing still moves the current point, in the absolute and the relative
// forms alike. The relative call here starts from (30, 40), which the undrawn call before it set.
TEST(BitmapText, NothingAtOtherZoomsOrForAnEmptyString) {
  Rig rig(testing::with_zoom(4));
  state::set_zoom(rig.d(), 2);
  text::bitmap_text(rig.d(), rig.place_counted("AB"), 10, 20);
  text::bitmap_text_z(rig.d(), 10, rig.place_zstring("AB"), 30, 40);
  EXPECT_EQ(current(rig), (state::Point{30, 40}));
  text::bitmap_text_rel(rig.d(), rig.place_counted("AB"), 5, 5);
  EXPECT_EQ(current(rig), (state::Point{35, 45}));
  state::set_zoom(rig.d(), 1);
  text::bitmap_text(rig.d(), rig.place_counted(""), 100, 120);
  EXPECT_EQ(current(rig), (state::Point{100, 120}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// A cell left of xmin is skipped and the string goes on, while the first cell with x + 8 > xmax
// ends it. With x = 92 and xmin = 100, the a at 92 is skipped and the b at 100 lands on column 0.
// With x = 76 the three cells cover 76 to 99, so none reaches the window.
TEST(BitmapText, SkipLeftOfTheWindowStopAtItsRightEdge) {
  struct Case {
    const char* name;
    std::int16_t xmin, xmax, x;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      {"first cell left of xmin is skipped", 100, 719, 92, {{'b', 0, 30}, {'c', 8, 30}}},
      {"second cell would need 108 + 8 <= 115", 100, 115, 100, {{'a', 0, 30}}},
      {"a last column exactly on xmax is not drawn", 100, 115, 108, {}},
      {"one column to spare", 100, 116, 100, {{'a', 0, 30}, {'b', 8, 30}}},
      {"the string ends exactly at xmin", 100, 719, 76, {}},
      {"starting past xmax", 100, 200, 201, {}},
      {"starting on xmax", 100, 200, 200, {}},
  };
  for (const Case& c : cases) {
    Rig rig;
    state::set_clip_window(rig.d(), c.xmin, 0, c.xmax, 347);
    text::bitmap_text(rig.d(), rig.place_counted("abc"), c.x, 30);
    EXPECT_TRUE(screen_holds(rig, c.cells)) << c.name;
  }
}

// The bottom row y must not exceed ymax and the top row y - 7 must not fall below ymin. With ymin
// = 50, y = 56 puts the top row at 49 and rejects the string, while 57 puts it exactly on 50.
TEST(BitmapText, WholeCellMustFitBetweenYminAndYmax) {
  struct Case {
    std::int16_t y;
    bool drawn;
  };
  const Case cases[] = {{56, false}, {57, true}, {200, true}, {201, false}};
  for (const Case& c : cases) {
    Rig rig;
    state::set_clip_window(rig.d(), 0, 50, 719, 200);
    text::bitmap_text(rig.d(), rig.place_counted("Mg"), 16, c.y);
    if (c.drawn) {
      EXPECT_TRUE(screen_holds(rig, {{'M', 16, c.y - 50}, {'g', 24, c.y - 50}})) << "y " << c.y;
    } else {
      EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0) << "y " << c.y;
    }
  }
}

// The vertical test covers only the eight glyph rows. The bar lies at y - 9 = 98, two rows outside
// the window, and is drawn all the same. The offset of 100 moves the window down the screen so
// that the bar falls on a displayed row.
TEST(BitmapText, OverbarDrawnAboveYmin) {
  Rig rig;
  state::set_clip_window(rig.d(), 0, 100, 719, 347);
  state::set_screen_offset(rig.d(), 0, 100);
  text::bitmap_text(rig.d(), rig.place_bytes({1, 0xC1}), 40, 107);  // the cell's top row on ymin
  EXPECT_TRUE(screen_holds(rig, {{0xC1, 40, 107}}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 40, 98, {"XXXXXXXX", "........", "..XXX..."}));
}

// The string is counted, so a zero byte inside it does not end it. The three codes after x take
// the cells at 8, 16 and 24, which puts the block at 32.
TEST(BitmapText, CodesWithoutGlyphsStillAdvance) {
  Rig rig;
  text::bitmap_text(rig.d(), rig.place_bytes({5, 'x', 0x0A, 0x85, 0x00, 0x7F}), 0, 30);
  EXPECT_TRUE(screen_holds(rig, {{'x', 0, 30}, {0x7F, 32, 30}}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 31, 22, {"..........", ".XXXXXXXX.", ".XXXXXXXX."}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 31, 29, {".XXXXXXXX.", ".........."}));  // rows y-7 to y-1
}

TEST(BitmapText, XorTwiceRestores) {
  Rig rig;
  raster::fill_rect(rig.d(), 20, 20, 90, 35);
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  const platform::Far s = rig.place_bytes({6, 'X', 'o', 'r', 0xE7, '_', 0x7F});
  text::bitmap_text(rig.d(), s, 13, 30);
  // Without this check the test would also pass if neither call drew anything.
  EXPECT_FALSE(std::equal(before.begin(), before.end(), rig.fb()));
  text::bitmap_text(rig.d(), s, 13, 30);
  EXPECT_TRUE(testing::same_screen(rig.fb(), before.data()));
}

// Each relative call adds its deltas to the current point and draws from the result: (100, 50)
// plus (16, 20) gives (116, 70), and (-16, 20) then gives (100, 90).
TEST(BitmapText, RelativeFormsMoveTheCurrentPointFirst) {
  Rig rig;
  text::bitmap_text(rig.d(), rig.place_counted("A"), 100, 50);
  text::bitmap_text_rel(rig.d(), rig.place_counted("B"), 16, 20);
  EXPECT_EQ(current(rig), (state::Point{116, 70}));
  text::bitmap_text_z_rel(rig.d(), 9, rig.place_zstring("C"), -16, 20);
  EXPECT_EQ(current(rig), (state::Point{100, 90}));
  EXPECT_TRUE(screen_holds(rig, {{'A', 100, 50}, {'B', 116, 70}, {'C', 100, 90}}));
}

// The limit is the index of the last character that may be copied, not a count: 0 still copies one
// character and 3 copies four. It is taken as a signed 16-bit number, so 0xFFFF and 0x8000 are
// negative and leave an empty string, though the current point still moves.
TEST(BitmapText, ZeroTerminatedLimits) {
  struct Case {
    std::uint16_t limit;
    const char* drawn;
  };
  const Case cases[] = {{0, "H"}, {3, "HELL"}, {4, "HELLO"}, {10, "HELLO"}, {0xFFFF, ""}, {0x8000, ""}};
  for (const Case& c : cases) {
    Rig rig;
    text::bitmap_text_z(rig.d(), c.limit, rig.place_zstring("HELLO"), 8, 20);
    std::vector<Cell> cells;
    for (int i = 0; c.drawn[i] != 0; ++i) cells.push_back({static_cast<std::uint8_t>(c.drawn[i]), 8 + 8 * i, 20});
    EXPECT_TRUE(screen_holds(rig, cells)) << "limit " << c.limit;
    // The buffer holds a counted string: the length in byte 0, the characters from byte 1.
    const auto& buffer = rig.d().text.buffer;
    EXPECT_EQ(buffer[0], std::strlen(c.drawn)) << "limit " << c.limit;
    EXPECT_EQ(std::string(buffer.begin() + 1, buffer.begin() + 1 + buffer[0]), c.drawn) << "limit " << c.limit;
    EXPECT_EQ(current(rig), (state::Point{8, 20}));
  }
}

// The length must fit the buffer's single count byte, so the copy takes limit + 1 characters up to
// 255, here from a source of 300.
TEST(BitmapText, CopyTakesAtMost255Characters) {
  const struct {
    std::uint16_t limit;
    int count;
  } cases[] = {{2, 3}, {253, 254}, {254, 255}, {255, 255}, {0x7FFF, 255}};
  for (const auto& c : cases) {
    Rig rig;
    std::vector<std::uint8_t> s(300, 'w');
    s.push_back(0);
    // The filler makes an overrun visible: the byte after the last copied character must still be
    // 0xEE.
    std::memset(rig.d().text.buffer.data(), 0xEE, 256);
    text::bitmap_text_z(rig.d(), c.limit, rig.place_bytes(s), 0, 100);
    EXPECT_EQ(rig.d().text.buffer[0], c.count) << "limit " << c.limit;
    EXPECT_EQ(rig.d().text.buffer[c.count], 'w') << "limit " << c.limit;
    // At 255 characters the last one fills byte 255, so there is no byte left in the buffer to
    // check.
    if (c.count < 255) {
      EXPECT_EQ(rig.d().text.buffer[c.count + 1], 0xEE) << "limit " << c.limit;
    }
    // 89 whole cells fit left of column 719; the rest stop at the window's right edge.
    // Each w has 13 pixels.
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), std::min(c.count, 89) * 13) << "limit " << c.limit;
  }
}

// A string running past the end of its segment continues at offset 0 of the same
// segment, as a real-mode read through a segment register does.
TEST(BitmapText, StringsWrapWithinTheirSegment) {
  Rig rig;
  const platform::Far block = rig.reserve(0xFFF0);
  rig.reserve(0x10);  // the segment's last paragraph
  platform::Memory& memory = rig.memory();
  // The hex escape ends at 05 because H is not a hex digit; a first letter from A to F would be
  // absorbed into it.
  const std::string counted = "\x05HELLO";
  const std::string z = "WORLD";
  // The cast to 16 bits wraps the address: the count and HE go to 0xFFFD to 0xFFFF, and LLO to
  // offsets 0 to 2.
  for (std::uint16_t i = 0; i < counted.size(); ++i)
    memory.write8(platform::Far{static_cast<std::uint16_t>(0xFFFD + i), block.segment},
                  static_cast<std::uint8_t>(counted[i]));
  text::bitmap_text(rig.d(), platform::Far{0xFFFD, block.segment}, 0, 20);
  // This string overwrites bytes of the counted one, so it can be stored only after that one is
  // drawn. Its last three letters and the terminator go to offsets 0 to 3.
  for (std::uint16_t i = 0; i <= z.size(); ++i)
    memory.write8(platform::Far{static_cast<std::uint16_t>(0xFFFE + i), block.segment},
                  static_cast<std::uint8_t>(i < z.size() ? z[i] : 0));
  text::bitmap_text_z(rig.d(), 100, platform::Far{0xFFFE, block.segment}, 0, 40);
  EXPECT_TRUE(screen_holds(rig, {{'H', 0, 20}, {'E', 8, 20}, {'L', 16, 20}, {'L', 24, 20}, {'O', 32, 20},
                                 {'W', 0, 40}, {'O', 8, 40}, {'R', 16, 40}, {'L', 24, 40}, {'D', 32, 40}}));
}

// World comparisons are made in 32 bits: near the top of the 16-bit range the cells
// are clipped where they lie rather than wrapping round past xmin or ymin.
TEST(BitmapText, ClippedWithoutWrapAtTheEndsOfTheRange) {
  Rig rig;
  state::set_clip_window(rig.d(), 32100, 32700, 32767, 32767);
  state::set_screen_offset(rig.d(), 0, 0);
  text::bitmap_text(rig.d(), rig.place_counted("0123456789ABCD"), 32700, 32710);
  std::vector<Cell> cells;
  // The eighth cell ends at 32700 + 64 = 32764 and fits. The ninth would need 32772, which as a
  // 16-bit value is -32764 and would seem to lie left of xmax.
  for (int i = 0; 32700 + 8 * i + 8 <= 32767; ++i) cells.push_back({static_cast<std::uint8_t>("0123456789"[i]), 600 + 8 * i, 10});
  EXPECT_EQ(cells.size(), 8u);
  EXPECT_TRUE(screen_holds(rig, cells));

  rig.clear_screen();
  state::set_clip_window(rig.d(), -32768, -32768, 0, 0);
  // In 16 bits the top row -32772 would wrap to 32764 and pass the ymin test.
  text::bitmap_text(rig.d(), rig.place_counted("ab"), 0, -32765);  // the cell would reach y = -32772
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// A ScreenOffset may put the mapped window partly off the screen: the cells are cut at
// the screen's edges and nothing is written outside display memory.
TEST(BitmapText, OffsetPastTheScreenStaysInsideDisplayMemory) {
  Rig rig;
  platform::Memory& memory = rig.memory();
  const std::uint32_t display = std::uint32_t{platform::kDisplaySegment} << 4;
  const std::vector<std::uint8_t> beyond(memory.data() + display + 0x8000, memory.data() + display + 0x10000);
  // The window is far larger than the screen, so it cuts no cell here; only the screen's edges do.
  // The strings start at y = 7, the lowest value whose top row is still on ymin.
  state::set_clip_window(rig.d(), 0, 0, 2000, 2000);
  const std::vector<std::uint8_t> text = {6, 0xDB, 'W', 0x7F, 0xFF, '_', 'M'};
  const std::int16_t offsets[][2] = {{700, 100}, {-12, 150}, {100, 345}, {300, 3}, {30000, 30000}, {-30000, -30000}};
  std::vector<Cell> cells;
  for (const auto& o : offsets) {
    state::set_screen_offset(rig.d(), o[0], o[1]);
    text::bitmap_text(rig.d(), rig.place_bytes(text), 0, 7);
    // The cells of all six offsets add up, since the screen is not cleared between them and is
    // compared once at the end.
    for (int i = 0; i < 6; ++i) cells.push_back({text[1 + i], o[0] + 8 * i, o[1] + 7});
  }
  EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), memory.data() + display + 0x8000));
  EXPECT_TRUE(screen_holds(rig, cells));
  // The overbarred [ at column 700 and the W at 708, cut at column 719.
  EXPECT_TRUE(testing::picture_is(rig.fb(), 700, 98, {
      "XXXXXXXX............",
      "....................",
      "..XXX...X.....X.XXXX",
      "..X.....X.....X.XXXX",
  }));
}

// The table calls take a far pointer as offset then segment, with the limit ahead of it in the
// zero-terminated forms. Entries 37 and 38 match the counted absolute and relative calls, 33 and
// 34 the zero-terminated ones.
TEST(BitmapText, TablePathMatchesTypedCalls) {
  Rig a;
  Rig b;
  const platform::Far sa = a.place_counted("Net 5V");
  const platform::Far za = a.place_zstring("R1 10k");
  a.call(37, {sa.offset, sa.segment, 10, 40});
  a.call(38, {sa.offset, sa.segment, 0, 12});
  a.call(33, {3, za.offset, za.segment, 10, 70});
  // The negative limit draws nothing but still moves y from 70 to 82, so the next call draws at
  // 94. Limit 3 in the call before gives the four characters R1 1.
  a.call(34, {0xFFFF, za.offset, za.segment, 0, 12});
  a.call(34, {20, za.offset, za.segment, 0, 12});
  text::bitmap_text(b.d(), b.place_counted("Net 5V"), 10, 40);
  text::bitmap_text(b.d(), b.place_counted("Net 5V"), 10, 52);
  text::bitmap_text(b.d(), b.place_counted("R1 1"), 10, 70);
  text::bitmap_text(b.d(), b.place_counted("R1 10k"), 10, 94);
  EXPECT_TRUE(testing::same_screen(b.fb(), a.fb()));
  EXPECT_EQ(a.d().state.current, (state::Point{10, 94}));
}

}  // namespace
}  // namespace doz
