// Rectangle fills: byte masks at the edges, whole bytes between, clipping at the
// window, mapping through zoom and offset, and the write mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/dispatch.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>
#include "raster/frame_buffer.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

TEST(Rectangles, EdgeMasksAndWholeBytes) {
  struct Case { std::int16_t x1, x2; std::vector<std::uint8_t> bytes; };
  const Case cases[] = {
      {3, 5, {0x1C}},
      {0, 7, {0xFF}},
      {3, 20, {0x1F, 0xFF, 0xF8}},
      {8, 8, {0x00, 0x80}},
      {0, 23, {0xFF, 0xFF, 0xFF, 0x00}},
  };
  for (const Case& c : cases) {
    Rig rig;
    raster::fill_rect(rig.d(), c.x1, 0, c.x2, 0);
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      EXPECT_EQ(rig.fb()[i], c.bytes[i]) << "columns " << c.x1 << "-" << c.x2 << " byte " << i;
  }
}

TEST(Rectangles, ClearLeavesNeighboursAndInvertTwiceRestores) {
  Rig rig;
  std::memset(rig.fb(), 0xFF, 0x8000);
  raster::clear_rect(rig.d(), 3, 0, 20, 0);
  EXPECT_EQ(rig.fb()[0], 0xE0);
  EXPECT_EQ(rig.fb()[1], 0x00);
  EXPECT_EQ(rig.fb()[2], 0x07);
  std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  raster::invert_rect(rig.d(), 5, 7, 300, 200);
  raster::invert_rect(rig.d(), 5, 7, 300, 200);
  EXPECT_TRUE(testing::same_screen(rig.fb(), before.data()));
}

TEST(Rectangles, XorFillTwiceRestoresAndEqualsInvert) {
  Rig rig;
  raster::fill_rect(rig.d(), 0, 0, 40, 40);
  driver::set_xor_mode(rig.d());
  raster::fill_rect(rig.d(), 13, 2, 77, 9);
  std::vector<std::uint8_t> xored(rig.fb(), rig.fb() + 0x8000);
  raster::fill_rect(rig.d(), 13, 2, 77, 9);
  raster::invert_rect(rig.d(), 13, 2, 77, 9);
  EXPECT_TRUE(testing::same_screen(rig.fb(), xored.data()));
}

TEST(Rectangles, CutAtTheWindowAndShiftedByTheOffset) {
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 99, 99);
  state::set_screen_offset(rig.d(), 10, 20);
  raster::fill_rect(rig.d(), -50, -50, 200, 5);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 100 * 6);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 9, 19, {"......", ".XXXXX", ".XXXXX"}));
  EXPECT_TRUE(testing::pixel(rig.fb(), 109, 25));
  EXPECT_FALSE(testing::pixel(rig.fb(), 110, 25));
  EXPECT_FALSE(testing::pixel(rig.fb(), 109, 26));
}

TEST(Rectangles, OutsideOrReversedDrawsNothing) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 200, 200);
  const std::int16_t cases[][4] = {
      {0, 120, 99, 130}, {201, 120, 300, 130}, {120, 0, 130, 99}, {120, 201, 130, 300},
      {130, 120, 120, 130}, {120, 130, 130, 120},
  };
  for (const auto& c : cases) raster::fill_rect(rig.d(), c[0], c[1], c[2], c[3]);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(Rectangles, ZoomMapsEdgesThroughTheTable) {
  Rig rig(testing::with_zoom(4));
  state::set_zoom(rig.d(), 4);
  raster::fill_rect(rig.d(), 0, 0, 3, 3);  // both edges land on column 0: the one-column path
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 1);
  raster::fill_rect(rig.d(), 8, 8, 19, 11);  // columns 2-4, row 2
  EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 0, {"X.....", "......", "..XXX.", "......"}));
}

TEST(Rectangles, OnePixelRectangles) {
  Rig rig;
  std::memset(rig.fb(), 0x55, 0x8000);
  raster::fill_rect(rig.d(), 8, 3, 8, 3);     // bit 0x80 of byte 1 in row 3
  raster::clear_rect(rig.d(), 9, 4, 9, 4);    // bit 0x40 of byte 1 in row 4
  raster::invert_rect(rig.d(), 15, 5, 15, 5); // bit 0x01 of byte 1 in row 5
  std::vector<std::uint8_t> want(0x8000, 0x55);
  want[raster::RowTable[3] + 1] = 0xD5;
  want[raster::RowTable[4] + 1] = 0x15;
  want[raster::RowTable[5] + 1] = 0x54;
  EXPECT_TRUE(testing::same_screen(rig.fb(), want.data()));
}

// An edge more than 32,767 units beyond the window's low edge used to wrap the 16-bit
// index to a large one, so the rectangle drew nothing (or too little); such an edge now
// gives index 0, as any edge at or beyond the low edge does.
TEST(Rectangles, EdgeFarBeyondTheLowEdgeStartsAtTheWindow) {
  struct Case { std::int16_t xmin, ymin, xmax, ymax, x1, y1, x2, y2; std::uint32_t pixels; };
  const Case cases[] = {
      {100, 100, 819, 447, -32768, -32768, 32767, 32767, 720u * 348u},
      {10000, 0, 10719, 347, -32768, 0, 10050, 10, 51u * 11u},
      {0, 10000, 719, 10347, 5, -32768, 9, 10001, 5u * 2u},
  };
  for (const Case& c : cases) {
    for (int op = 0; op < 3; ++op) {
      Rig rig;
      state::set_clip_window(rig.d(), c.xmin, c.ymin, c.xmax, c.ymax);
      if (op == 1) std::memset(rig.fb(), 0xFF, 0x8000);
      if (op == 0) raster::fill_rect(rig.d(), c.x1, c.y1, c.x2, c.y2);
      if (op == 1) raster::clear_rect(rig.d(), c.x1, c.y1, c.x2, c.y2);
      if (op == 2) raster::invert_rect(rig.d(), c.x1, c.y1, c.x2, c.y2);
      const auto set = static_cast<std::uint32_t>(testing::set_pixel_count(rig.fb()));
      EXPECT_EQ(op == 1 ? 720u * 348u - set : set, c.pixels) << "window " << c.xmin << " op " << op;
    }
  }
}

// The three rectangle operations against a pixel-at-a-time model of the window cut,
// the mapping and the bank layout, on seeded random windows, zooms, offsets and
// rectangles (some outside the window or reversed), under both write modes.
TEST(Rectangles, MatchAPixelModelOnRandomCases) {
  Rig rig(testing::with_zoom(7));
  std::mt19937 rng(31);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 8000; ++i) rig.fb()[i * 4 % 0x8000] = static_cast<std::uint8_t>(rng());
  std::vector<std::uint8_t> model(rig.fb(), rig.fb() + 0x8000);
  auto pixel_op = [&](int op, bool xor_mode, int x, int y) {
    std::uint8_t& byte = model[static_cast<std::size_t>((y % 4) * 0x2000 + (y / 4) * 90 + x / 8)];
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    if (op == 0) byte = static_cast<std::uint8_t>(byte & ~bit);
    else if (op == 2 || xor_mode) byte ^= bit;
    else byte |= bit;
  };
  for (int n = 0; n < 400; ++n) {
    const int zoom = std::array{1, 1, 2, 3, 7}[static_cast<std::size_t>(pick(0, 4))];
    const int width = pick(0, 719 * zoom), height = pick(0, 347 * zoom);  // world units
    const int xmin = pick(-2000, 2000), ymin = pick(-2000, 2000);
    const int ox = pick(0, 719 - width / zoom), oy = pick(0, 347 - height / zoom);
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(zoom));
    state::set_clip_window(rig.d(), static_cast<std::int16_t>(xmin), static_cast<std::int16_t>(ymin),
                           static_cast<std::int16_t>(xmin + width), static_cast<std::int16_t>(ymin + height));
    state::set_screen_offset(rig.d(), static_cast<std::int16_t>(ox), static_cast<std::int16_t>(oy));
    const bool xor_mode = pick(0, 1) == 1;
    if (xor_mode) driver::set_xor_mode(rig.d());
    else driver::set_or_mode(rig.d());
    const int x1 = xmin + pick(-200, width + 50), x2 = x1 + pick(-5, width / 2 + 20);
    const int y1 = ymin + pick(-200, height + 50), y2 = y1 + pick(-5, height / 2 + 20);
    const int op = pick(0, 2);
    using Fill = void (*)(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);
    const Fill fills[] = {raster::clear_rect, raster::fill_rect, raster::invert_rect};
    fills[op](rig.d(), static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1), static_cast<std::int16_t>(x2),
              static_cast<std::int16_t>(y2));
    // The model: cut at the window's edges, divide the offsets from its corner, shift.
    const int cx1 = std::max(x1, xmin), cx2 = std::min(x2, xmin + width);
    const int cy1 = std::max(y1, ymin), cy2 = std::min(y2, ymin + height);
    if (x1 <= x2 && y1 <= y2 && cx1 <= cx2 && cy1 <= cy2)
      for (int y = oy + (cy1 - ymin) / zoom; y <= oy + (cy2 - ymin) / zoom; ++y)
        for (int x = ox + (cx1 - xmin) / zoom; x <= ox + (cx2 - xmin) / zoom; ++x) pixel_op(op, xor_mode, x, y);
    ASSERT_TRUE(testing::same_screen(rig.fb(), model.data(), "drawn", "model"))
          << "after op " << op << " (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
          << ") window (" << xmin << "," << ymin << ") size " << width << "x" << height << " zoom " << zoom
          << " offset (" << ox << "," << oy << ")" << (xor_mode ? " xor" : " or");
  }
}

// Single points take their own path at zoom 1: on each window edge and just outside
// it, with offsets that put the window on the screen or partly off it, each of the
// three operations under both write modes sets, clears or inverts exactly the pixel
// the rectangle rule gives (or nothing), and writes nothing beside display memory.
TEST(Rectangles, SinglePointsAtTheWindowEdgesAndOffTheScreen) {
  Rig rig;
  const std::uint32_t base = 0xB0000;
  for (std::uint32_t a = base - 64; a < base; ++a) rig.memory().write8(a, 0x5A);
  for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 64; ++a) rig.memory().write8(a, 0x5A);
  for (int i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<std::uint8_t> model(rig.fb(), rig.fb() + 0x8000);
  struct Case {
    int xmin, ymin, xmax, ymax, ox, oy;
  };
  const Case cases[] = {{-50, 20, 669, 367, 0, 0},     {100, -300, 140, 47, 679, 300},
                        {0, 0, 719, 351, -5, -3},      {-32768, -32768, -32000, -32200, 715, 349},
                        {32000, 32100, 32767, 32767, 0, 0}, {0, 0, 40, 40, 680, 312}};
  for (const Case& c : cases) {
    state::set_clip_window(rig.d(), static_cast<std::int16_t>(c.xmin), static_cast<std::int16_t>(c.ymin),
                           static_cast<std::int16_t>(c.xmax), static_cast<std::int16_t>(c.ymax));
    state::set_screen_offset(rig.d(), static_cast<std::int16_t>(c.ox), static_cast<std::int16_t>(c.oy));
    for (int x : {c.xmin - 1, c.xmin, c.xmin + 1, c.xmax - 1, c.xmax, c.xmax + 1})
      for (int y : {c.ymin - 1, c.ymin, c.ymax - 1, c.ymax, c.ymax + 1})
        // op 4 and 5: fill_rect in OR and XOR mode through the table, which sets a dot itself.
        for (int call = 0; call < 6; ++call) {
          const int op = call < 4 ? call : call - 3;
          const bool xor_mode = call == 3 || call == 5;
          if (xor_mode) driver::set_xor_mode(rig.d());
          const auto wx = static_cast<std::int16_t>(x), wy = static_cast<std::int16_t>(y);
          const std::uint16_t words[] = {static_cast<std::uint16_t>(wx), static_cast<std::uint16_t>(wy),
                                         static_cast<std::uint16_t>(wx), static_cast<std::uint16_t>(wy)};
          if (call >= 4) driver::call_operation(rig.d(), driver::find_operation("fill_rect"), words);
          else if (op == 0) raster::clear_rect(rig.d(), wx, wy, wx, wy);
          else if (op == 2) raster::invert_rect(rig.d(), wx, wy, wx, wy);
          else raster::fill_rect(rig.d(), wx, wy, wx, wy);
          driver::set_or_mode(rig.d());
          const int column = x - c.xmin + c.ox, row = y - c.ymin + c.oy;
          const bool drawn = x == wx && y == wy && x >= c.xmin && x <= c.xmax && y >= c.ymin && y <= c.ymax &&
                             column >= 0 && column <= 719 && row >= 0 && row <= 351;
          if (drawn) {
            std::uint8_t& byte = model[static_cast<std::size_t>((row % 4) * 0x2000 + (row / 4) * 90 + column / 8)];
            const auto bit = static_cast<std::uint8_t>(0x80 >> (column % 8));
            byte = static_cast<std::uint8_t>(op == 0 ? byte & ~bit : op == 1 ? byte | bit : byte ^ bit);
          }
          ASSERT_TRUE(testing::same_screen(rig.fb(), model.data()))
              << "call " << call << " at (" << x << "," << y << ") window (" << c.xmin << "," << c.ymin << ")";
        }
  }
  for (std::uint32_t a = base - 64; a < base; ++a) ASSERT_EQ(rig.memory().read8(a), 0x5A);
  for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 64; ++a) ASSERT_EQ(rig.memory().read8(a), 0x5A);
}

// A window mapped partly off the screen must not make any fill write outside display
// memory: the rectangle is cut at the screen's edges.
TEST(Rectangles, MappedOffScreenIsCutAtTheScreen) {
  Rig rig;
  const std::uint32_t base = 0xB0000;
  for (std::uint32_t a = base - 64; a < base; ++a) rig.memory().write8(a, 0x5A);
  for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 64; ++a) rig.memory().write8(a, 0x5A);
  state::set_clip_window(rig.d(), -32768, -32768, 32767, 32767);
  for (int o : {-30000, -700, 0, 700, 30000}) {
    const auto ox = static_cast<std::int16_t>(o);
    state::set_screen_offset(rig.d(), ox, ox);
    raster::fill_rect(rig.d(), -32768, -32768, 32767, 32767);
    raster::invert_rect(rig.d(), 0, 0, 32767, 32767);
    raster::clear_rect(rig.d(), -100, -100, 1000, 1000);
  }
  for (std::uint32_t a = base - 64; a < base; ++a) ASSERT_EQ(rig.memory().read8(a), 0x5A);
  for (std::uint32_t a = base + 0x8000; a < base + 0x8000 + 64; ++a) ASSERT_EQ(rig.memory().read8(a), 0x5A);
}

}  // namespace
}  // namespace doz
