// screen_line: the five paths byte for byte, the bank wrap of vertical runs and
// diagonals, the tie-break, a pixel-at-a-time model on random lines, XOR restoring,
// and lines reaching off the screen cut without a write outside display memory.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/raster/rectangles.h>
#include "lines/screen_line.h"
#include "raster/frame_buffer.h"
#include "support/picture.h"
#include "support/rig.h"
#include "lines/reference_lines.h"

namespace doz {
namespace {

using testing::Rig;

// Offsets of the bytes that are not zero.
std::vector<std::uint16_t> written_offsets(const std::uint8_t* fb) {
  std::vector<std::uint16_t> out;
  for (std::uint32_t i = 0; i < 0x8000; ++i)
    if (fb[i] != 0) out.push_back(static_cast<std::uint16_t>(i));
  return out;
}

TEST(ScreenLine, HorizontalSpansWriteEdgeMasksAndWholeBytes) {
  struct Case { std::int16_t x1, x2; std::vector<std::uint8_t> bytes; };
  const Case cases[] = {
      {5, 5, {0x04}},                     // a single point, n = 0
      {3, 5, {0x1C}},                     // inside one byte
      {0, 7, {0xFF, 0x00}},
      {0, 8, {0xFF, 0x80}},
      {3, 20, {0x1F, 0xFF, 0xF8, 0x00}},
      {20, 3, {0x1F, 0xFF, 0xF8, 0x00}},  // given right to left: the same span
      {8, 31, {0x00, 0xFF, 0xFF, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    Rig rig;
    lines::screen_line(rig.d(), c.x1, 4, c.x2, 4);  // row 4 starts at offset 90
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(rig.fb()[90 + i], c.bytes[i]) << "columns " << c.x1 << "-" << c.x2 << " byte " << i;
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), std::abs(c.x2 - c.x1) + 1);
  }
}

TEST(ScreenLine, SpanToTheLastColumnStaysInItsRow) {
  Rig rig;
  lines::screen_line(rig.d(), 700, 0, 719, 0);
  EXPECT_EQ(rig.fb()[87], 0x0F);
  EXPECT_EQ(rig.fb()[88], 0xFF);
  EXPECT_EQ(rig.fb()[89], 0xFF);
  EXPECT_EQ(rig.fb()[90], 0x00);  // first byte of row 4
  EXPECT_EQ(written_offsets(rig.fb()).size(), 3u);
}

// Rows 3 to 4 and 7 to 8 wrap from the fourth bank back to the first.
TEST(ScreenLine, VerticalRunStepsThroughTheBanks) {
  Rig rig;
  lines::screen_line(rig.d(), 13, 2, 13, 9);
  const std::vector<std::uint16_t> want = {91, 181, 0x2000 + 91, 0x2000 + 181,
                                           0x4000 + 1, 0x4000 + 91, 0x6000 + 1, 0x6000 + 91};
  EXPECT_EQ(written_offsets(rig.fb()), want);
  for (std::uint16_t o : want) EXPECT_EQ(rig.fb()[o], 0x04) << o;
  lines::screen_line(rig.d(), 13, 9, 13, 2);  // bottom to top, same run: sets nothing new
  EXPECT_EQ(written_offsets(rig.fb()), want);
}

TEST(ScreenLine, DiagonalsCrossBytesAndBanksBothWays) {
  Rig rig;
  lines::screen_line(rig.d(), 0, 0, 9, 9);
  lines::screen_line(rig.d(), 10, 9, 19, 0);  // given from its bottom end, drawn down-left
  for (int row = 0; row < 10; ++row) {
    std::string want(20, '.');
    want[static_cast<std::size_t>(row)] = 'X';
    want[static_cast<std::size_t>(19 - row)] = 'X';
    EXPECT_TRUE(testing::picture_is(rig.fb(), 0, row, {want}));
  }
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 20);

  Rig left;
  lines::screen_line(left.d(), 9, 0, 0, 9);
  for (int row = 0; row < 10; ++row) EXPECT_TRUE(testing::pixel(left.fb(), 9 - row, row)) << row;
  EXPECT_EQ(testing::set_pixel_count(left.fb()), 10);
}

// Short exact diagonals take the pixel-by-pixel walk and long ones the bank-by-bank
// one: every length around the switch, in all four directions and both orders of the
// ends, under OR and XOR, must give the model's pixels.
TEST(ScreenLine, ExactDiagonalsOfEveryLengthMatchTheModel) {
  for (bool xor_mode : {false, true}) {
    Rig rig;
    if (xor_mode) driver::set_xor_mode(rig.d());
    testing::Display model;
    for (int n = 1; n <= 40; ++n)
      for (int sx : {-1, 1})
        for (int sy : {-1, 1})
          for (bool reversed : {false, true}) {
            const auto x1 = static_cast<std::int16_t>(300 + 3 * n), y1 = static_cast<std::int16_t>(170 + (n & 7));
            const auto x2 = static_cast<std::int16_t>(x1 + sx * n), y2 = static_cast<std::int16_t>(y1 + sy * n);
            if (reversed) lines::screen_line(rig.d(), x2, y2, x1, y1);
            else lines::screen_line(rig.d(), x1, y1, x2, y2);
            testing::model_screen_line(model, x1, y1, x2, y2, xor_mode);
            ASSERT_TRUE(testing::same_display(model, rig.fb()))
                << "n " << n << " sx " << sx << " sy " << sy << " reversed " << reversed << " xor " << xor_mode;
          }
  }
}

// At a decision value of 0 the minor coordinate stays; lines run from their left (x-major)
// or top (y-major) end, so either order of the ends gives the same pixels.
TEST(ScreenLine, TieBreakKeepsTheMinorCoordinateInBothDirections) {
  struct Case { std::int16_t x1, y1, x2, y2; std::vector<std::string> picture; };
  const Case cases[] = {
      {0, 0, 2, 1, {"XX.", "..X"}},
      {0, 1, 2, 0, {"..X", "XX."}},
      {0, 0, 1, 2, {"X.", "X.", ".X"}},
      {1, 0, 0, 2, {".X", ".X", "X."}},
      {0, 0, 4, 1, {"XXX..", "...XX"}},  // d hits 0 at no step: a plain x-major line
      {0, 0, 6, 3, {"XX.....", "..XX...", "....XX.", "......X"}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      Rig rig;
      if (reversed) lines::screen_line(rig.d(), c.x2, c.y2, c.x1, c.y1);
      else lines::screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
      std::vector<std::string> frame = c.picture;
      for (auto& r : frame) r += '.';
      frame.push_back(std::string(frame[0].size(), '.'));
      EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 0, frame))
          << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") reversed " << reversed;
    }
  }
}

TEST(ScreenLine, MatchesThePixelModelOnRandomLines) {
  std::mt19937 rng(20240611);
  for (bool xor_mode : {false, true}) {
    Rig rig;
    if (xor_mode) driver::set_xor_mode(rig.d());
    testing::Display model;
    for (int i = 0; i < 4000; ++i) {
      const testing::LineCase c = testing::random_screen_line(rng);
      lines::screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
      testing::model_screen_line(model, c.x1, c.y1, c.x2, c.y2, xor_mode);
      ASSERT_TRUE(testing::same_display(model, rig.fb()))
          << "line " << i << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ") xor " << xor_mode;
    }
  }
}

// A line of major length n sets exactly n + 1 pixels on a blank screen.
TEST(ScreenLine, SetsEveryPixelOnce) {
  std::mt19937 rng(7);
  Rig rig;
  for (int i = 0; i < 300; ++i) {
    rig.clear_screen();
    testing::LineCase c = testing::random_screen_line(rng);
    c.y1 = static_cast<std::int16_t>(c.y1 % 348);
    c.y2 = static_cast<std::int16_t>(c.y2 % 348);
    lines::screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
    const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
    ASSERT_EQ(testing::set_pixel_count(rig.fb()), n) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

TEST(ScreenLine, DrawnTwiceUnderXorRestoresTheScreen) {
  Rig rig;
  std::mt19937 fill(3);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(fill());
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  std::mt19937 rng(11);
  for (int i = 0; i < 2000; ++i) {
    const testing::LineCase c = i % 4 == 3 ? testing::random_wild_line(rng) : testing::random_screen_line(rng);
    lines::screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
    lines::screen_line(rig.d(), c.x2, c.y2, c.x1, c.y1);
    ASSERT_TRUE(testing::same_screen(rig.fb(), before.data())) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
  }
}

// The one-column rectangle fill walks its column itself; it must set what the
// vertical run sets, also when the column reaches off the screen.
TEST(ScreenLine, VerticalRunMatchesTheOneColumnFill) {
  std::mt19937 rng(13);
  std::uniform_int_distribution<int> col(-5, 724), row(-40, 400);
  Rig line, fill;
  for (int i = 0; i < 500; ++i) {
    const auto x = static_cast<std::int16_t>(col(rng));
    auto y1 = static_cast<std::int16_t>(row(rng)), y2 = static_cast<std::int16_t>(row(rng));
    if (y1 > y2) std::swap(y1, y2);
    line.clear_screen();
    fill.clear_screen();
    lines::screen_line(line.d(), x, y1, x, y2);
    raster::raster_set(fill.d(), x, y1, x, y2);
    ASSERT_TRUE(testing::same_screen(fill.fb(), line.fb())) << x << " " << y1 << "-" << y2;
  }
}

// Ends off the screen: exactly the pixels of the whole line that land on columns 0-719
// and rows 0-351, the same as the model walking every pixel of it.
TEST(ScreenLine, OffScreenEndsDrawTheOnScreenPartOfTheWholeLine) {
  std::mt19937 rng(99);
  for (bool xor_mode : {false, true}) {
    Rig rig;
    if (xor_mode) driver::set_xor_mode(rig.d());
    testing::Display model;
    for (int i = 0; i < 1500; ++i) {
      const testing::LineCase c = testing::random_wild_line(rng);
      lines::screen_line(rig.d(), c.x1, c.y1, c.x2, c.y2);
      testing::model_screen_line(model, c.x1, c.y1, c.x2, c.y2, xor_mode);
      ASSERT_TRUE(testing::same_display(model, rig.fb()))
          << "line " << i << " (" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
    }
  }
  Rig rig;  // a few that are easy to see: the line enters at its true slope
  lines::screen_line(rig.d(), -4, -2, 4, 2);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 0, {"XX...", "..XX.", "....X", "....."}));
}

// Every short line near a corner of the screen with an end off it: the on-screen
// pixels start where the whole walk has them, also when the entry pixel is a tie.
TEST(ScreenLine, OffScreenEntryMatchesTheModelAtEveryCorner) {
  Rig rig;
  driver::set_xor_mode(rig.d());
  testing::Display model;
  const int corners[][2] = {{0, 0}, {719, 0}, {0, 351}, {719, 351}};
  for (const auto& corner : corners) {
    const int cx = corner[0], cy = corner[1];
    for (int x1 = cx - 7; x1 <= cx + 7; ++x1)
      for (int y1 = cy - 7; y1 <= cy + 7; ++y1)
        for (int x2 = cx - 7; x2 <= cx + 7; ++x2)
          for (int y2 = cy - 7; y2 <= cy + 7; ++y2) {
            if (raster::on_screen(x1, y1) && raster::on_screen(x2, y2)) continue;
            const auto a = static_cast<std::int16_t>(x1), b = static_cast<std::int16_t>(y1);
            const auto c = static_cast<std::int16_t>(x2), e = static_cast<std::int16_t>(y2);
            lines::screen_line(rig.d(), a, b, c, e);
            testing::model_screen_line(model, x1, y1, x2, y2, true);
            for (int y = std::max(cy - 7, 0); y <= std::min(cy + 7, 351); ++y)
              for (int x = std::max(cx - 7, 0); x <= std::min(cx + 7, 719); x += 8) {
                const std::uint16_t o = raster::byte_address(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
                ASSERT_EQ(rig.fb()[o], model.bytes[o])
                    << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") at row " << y;
              }
            lines::screen_line(rig.d(), a, b, c, e);
            testing::model_screen_line(model, x1, y1, x2, y2, true);
          }
  }
  EXPECT_TRUE(testing::same_display(model, rig.fb()));
}

TEST(ScreenLine, ExtremeLinesNeverWriteOutsideDisplayMemory) {
  Rig rig;
  const std::uint32_t base = 0xB0000;
  auto mark = [&](std::uint8_t v) {
    for (std::uint32_t a = base - 256; a < base; ++a) rig.memory().write8(a, v);
    for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 256; ++a) rig.memory().write8(a, v);
  };
  auto marked = [&](std::uint8_t v) {
    for (std::uint32_t a = base - 256; a < base; ++a)
      if (rig.memory().read8(a) != v) return false;
    for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 256; ++a)
      if (rig.memory().read8(a) != v) return false;
    return true;
  };
  const std::int16_t values[] = {-32768, -32767, -1000, -1, 0, 1, 347, 348, 351, 352, 353, 719, 720, 721, 1000, 32767};
  for (bool xor_mode : {false, true}) {
    driver::set_write_mode(rig.d(), xor_mode ? raster::WriteMode::Xor : raster::WriteMode::Or);
    mark(0x5A);
    for (std::int16_t x1 : values)
      for (std::int16_t y1 : values)
        for (std::int16_t x2 : {std::int16_t{-32768}, std::int16_t{0}, std::int16_t{360}, std::int16_t{720},
                                std::int16_t{32767}})
          for (std::int16_t y2 : {std::int16_t{-32768}, std::int16_t{0}, std::int16_t{351}, std::int16_t{352},
                                  std::int16_t{32767}}) {
            lines::screen_line(rig.d(), x1, y1, x2, y2);
            lines::styled_screen_line(rig.d(), x1, y1, x2, y2);
          }
    EXPECT_TRUE(marked(0x5A)) << "xor " << xor_mode;
  }
}

}  // namespace
}  // namespace doz
