// draw_char: glyph rows at aligned and unaligned columns, the overbar, the climb
// through the bank step, the write modes, and that no position writes outside display
// memory or wraps onto another row; checked against a pixel-at-a-time model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include "raster/frame_buffer.h"
#include "text/bitmap_font.h"
#include "text/mode_ops.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::picture_is;
using testing::Rig;

void draw(Rig& rig, std::uint8_t code, int column, int row) {
  rig.d().text_mode->draw_char(rig.d(), code, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
}

// The glyph of A, top row first, on a cell one column wider than the glyph's eight.
const std::vector<std::string> kA = {
    "..XXX....", ".X...X...", "X.....X..", "X.....X..", "XXXXXXX..", "X.....X..", "X.....X..", ".........",
};

TEST(DrawChar, GlyphAtAlignedAndUnalignedColumns) {
  for (int column : {16, 19, 23, 0, 711}) {
    Rig rig;
    draw(rig, 'A', column, 100);
    EXPECT_TRUE(picture_is(rig.fb(), column, 93, kA)) << "column " << column;
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), 20) << "column " << column;
  }
}

TEST(DrawChar, ShiftedRowSplitsAcrossTwoBytes) {
  Rig rig;
  draw(rig, 'A', 19, 100);  // the top row 0x38 shifted right by 3: 0x07 then 0x00
  const std::uint16_t bottom = raster::byte_address(19, 100);
  EXPECT_EQ(rig.fb()[bottom], 0x00);        // row 0 of A is empty
  const std::uint16_t crossbar = raster::byte_address(19, 97);
  EXPECT_EQ(rig.fb()[crossbar], 0x1F);      // 0xFE >> 3
  EXPECT_EQ(rig.fb()[crossbar + 1], 0xC0);  // 0xFE << 5
}

TEST(DrawChar, OverbarTwoRowsAboveTheTopRow) {
  Rig rig;
  draw(rig, 0xC1, 21, 50);  // A with bit 7
  EXPECT_TRUE(picture_is(rig.fb(), 20, 40, {
      "..........",
      ".XXXXXXXX.",
      "..........",
      "...XXX....",
      "..X...X...",
  }));
}

TEST(DrawChar, CodesWithoutGlyphDrawNothing) {
  Rig rig;
  for (int code : {0x00, 0x0A, 0x1F, 0x80, 0x85, 0x9F, 0x20}) draw(rig, static_cast<std::uint8_t>(code), 40, 40);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  draw(rig, 0xA0, 40, 40);  // the space with an overbar: only the bar
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 8);
}

TEST(DrawChar, SolidBlockAndUnderscoreFillAllEightColumns) {
  Rig rig;
  draw(rig, 0x7F, 8, 20);
  draw(rig, '_', 24, 20);
  EXPECT_TRUE(picture_is(rig.fb(), 8, 12, {
      "........................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "XXXXXXXX................",
      "................XXXXXXXX",
  }));
}

TEST(DrawChar, OrKeepsAndXorInvertsWhatIsThere) {
  Rig rig;
  std::memset(rig.fb(), 0xFF, 0x8000);
  draw(rig, 'A', 13, 30);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 720 * 348);
  std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  draw(rig, 0xC1, 13, 30);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 720 * 348 - 20 - 8);
  EXPECT_FALSE(testing::pixel(rig.fb(), 15, 23));  // the top of the A, cleared
  draw(rig, 0xC1, 13, 30);
  EXPECT_TRUE(testing::same_screen(rig.fb(), before.data()));
}

// The pixels a character covers on the screen, drawn one at a time: the glyph rows
// upward from `row`, the bar on row - 9, everything off the screen dropped.
std::vector<std::uint8_t> reference(std::uint8_t code, int column, int row, const std::vector<std::uint8_t>& start,
                                    bool xor_mode) {
  std::vector<std::uint8_t> fb = start;
  auto put = [&](int x, int y) {
    if (x < 0 || x > 719 || y < 0 || y > 347) return;
    std::uint8_t& b = fb[raster::RowTable[y] + x / 8];
    const auto m = static_cast<std::uint8_t>(0x80 >> (x & 7));
    b = static_cast<std::uint8_t>(xor_mode ? b ^ m : b | m);
  };
  const int g = code & 0x7F;
  if (g < 0x20) return fb;
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c)
      if (text::BitmapFont[(g - 0x20) * 8 + k] & (0x80 >> c)) put(column + c, row - k);
  if (code & 0x80)
    for (int c = 0; c < 8; ++c) put(column + c, row - 9);
  return fb;
}

bool displayed_equal(const std::vector<std::uint8_t>& want, const std::uint8_t* fb) {
  for (int y = 0; y < 348; ++y)
    for (int b = 0; b < 90; ++b)
      if (want[raster::RowTable[y] + b] != fb[raster::RowTable[y] + b]) return false;
  return true;
}

// Each bottom row in a different bank, so that every glyph row's climb is checked,
// including the step from the first bank back to the fourth one row earlier.
TEST(DrawChar, ClimbsThroughEveryBank) {
  for (int row = 7; row <= 14; ++row) {
    for (int column : {0, 5, 100, 333}) {
      Rig rig;
      const std::vector<std::uint8_t> blank(rig.fb(), rig.fb() + 0x8000);
      draw(rig, 0xC7, column, row);  // G with a bar
      EXPECT_TRUE(displayed_equal(reference(0xC7, column, row, blank, false), rig.fb()))
          << "row " << row << " column " << column;
    }
  }
}

TEST(DrawChar, OverbarAboveTheTopLandsInTheUndisplayedTails) {
  Rig rig;
  for (int row = 7; row <= 8; ++row) {
    for (int column : {0, 3, 356, 709}) {
      rig.clear_screen();
      draw(rig, 0xC1, column, row);  // the bar on row -2 or -1
      EXPECT_EQ(testing::set_pixel_count(rig.fb()), 20) << "row " << row << " column " << column;
      int tail_bits = 0;
      for (int bank = 0; bank < 4; ++bank)
        for (int i = 7830; i < 0x2000; ++i) tail_bits += __builtin_popcount(rig.fb()[bank * 0x2000 + i]);
      EXPECT_EQ(tail_bits, 8) << "row " << row << " column " << column;
    }
  }
}

// Climbing from row 0 stays in the bank tails for fifteen rows only: the sixteenth
// step comes out on row 347, so a first version that allowed row -16 drew the top of a
// cell far above the screen onto the bottom row.
TEST(DrawChar, NothingAboveRowMinus15ReachesTheBottomRow) {
  Rig rig;
  draw(rig, 0xFF, 8, -9);  // block rows -9 to -15 and -16, the bar on -18
  draw(rig, 0xFF, 704, -8);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// Cells partly or wholly off the screen, as a ScreenOffset can place them: only their
// on-screen pixels change, nothing wraps to another row or the far edge, and no byte
// beyond the 32 KB of display memory is written.
TEST(DrawChar, AnyPositionStaysInsideDisplayMemory) {
  std::mt19937 rng(20240605);
  std::uniform_int_distribution<int> near_column(-12, 731), near_row(-30, 370), any(-32768, 32767);
  std::uniform_int_distribution<int> code(0, 255);
  Rig rig;
  platform::Memory& memory = rig.memory();
  const std::uint32_t display = std::uint32_t{platform::kDisplaySegment} << 4;
  const std::vector<std::uint8_t> beyond(memory.data() + display + 0x8000, memory.data() + display + 0x10000);
  for (int i = 0; i < 3000; ++i) {
    const bool xor_mode = (i & 1) != 0;
    driver::set_write_mode(rig.d(), xor_mode ? raster::WriteMode::Xor : raster::WriteMode::Or);
    const int column = i % 7 == 0 ? any(rng) : near_column(rng);
    const int row = i % 5 == 0 ? any(rng) : near_row(rng);
    const auto c = static_cast<std::uint8_t>(code(rng));
    const std::vector<std::uint8_t> start(rig.fb(), rig.fb() + 0x8000);
    draw(rig, c, column, row);
    ASSERT_TRUE(displayed_equal(reference(c, column, row, start, xor_mode), rig.fb()))
        << "code " << int(c) << " at (" << column << ", " << row << ")";
  }
  EXPECT_TRUE(std::equal(beyond.begin(), beyond.end(), memory.data() + display + 0x8000));
}

TEST(DrawChar, RightEdgeCellDropsWhatLiesPastColumn719) {
  Rig rig;
  draw(rig, 'H', 716, 100);  // columns 716-719 shown, 720-723 dropped
  EXPECT_TRUE(picture_is(rig.fb(), 714, 93, {"..X...", "..X...", "..X...", "..XXXX", "..X...", "..X...", "..X..."}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 10);
  draw(rig, 'H', -4, 200);  // columns 0-3 shown: the right half of the H
  EXPECT_TRUE(picture_is(rig.fb(), 0, 193, {"..X.", "..X.", "..X.", "XXX.", "..X.", "..X.", "..X."}));
}

}  // namespace
}  // namespace doz
