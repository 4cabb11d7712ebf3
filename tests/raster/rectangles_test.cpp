// Rectangle fills: byte masks at the edges, whole bytes between, clipping at the
// window, mapping through zoom and offset, and the write mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "driver/write_mode_switch.h"
#include "raster/frame_buffer.h"
#include "raster/rectangles.h"
#include "state/state_ops.h"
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
  EXPECT_TRUE(std::equal(before.begin(), before.end(), rig.fb()));
}

TEST(Rectangles, XorFillTwiceRestoresAndEqualsInvert) {
  Rig rig;
  raster::fill_rect(rig.d(), 0, 0, 40, 40);
  driver::set_xor_mode(rig.d());
  raster::fill_rect(rig.d(), 13, 2, 77, 9);
  std::vector<std::uint8_t> xored(rig.fb(), rig.fb() + 0x8000);
  raster::fill_rect(rig.d(), 13, 2, 77, 9);
  raster::invert_rect(rig.d(), 13, 2, 77, 9);
  EXPECT_TRUE(std::equal(xored.begin(), xored.end(), rig.fb()));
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
