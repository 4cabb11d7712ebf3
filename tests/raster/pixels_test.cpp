// Frame-buffer addressing, the bank steps and single pixels under the write mode.
#include <gtest/gtest.h>

#include <doz/driver/write_mode_switch.h>
#include "raster/frame_buffer.h"
#include "raster/pixels.h"
#include "support/rig.h"

namespace doz::raster {
namespace {

TEST(FrameBuffer, RowTableAndBankSteps) {
  const std::pair<int, std::uint16_t> rows[] = {{0, 0}, {1, 0x2000}, {2, 0x4000}, {3, 0x6000},
                                                {4, 90}, {347, 0x7E3C}, {351, 0x7E96}};
  for (auto [y, offset] : rows) EXPECT_EQ(RowTable[y], offset) << y;
  EXPECT_EQ(next_row(0x6000 + 7), 90 + 7);
  for (int y = 0; y < 351; ++y) {
    ASSERT_EQ(next_row(RowTable[y]), RowTable[y + 1]) << y;
    ASSERT_EQ(previous_row(RowTable[y + 1]), RowTable[y]) << y;
  }
}

TEST(Pixels, CornersAndTheWriteMode) {
  testing::Rig rig;
  plot_pixel(rig.d(), 0, 0);
  plot_pixel(rig.d(), 719, 347);
  EXPECT_EQ(rig.fb()[0], 0x80);
  EXPECT_EQ(rig.fb()[0x7E3C + 89], 0x01);
  plot_pixel(rig.d(), 0, 0);
  EXPECT_EQ(rig.fb()[0], 0x80);  // OR: a second plot changes nothing
  driver::set_xor_mode(rig.d());
  plot_pixel_fast(rig.d(), 0, 0);
  EXPECT_EQ(rig.fb()[0], 0x00);
  plot_pixel_fast(rig.d(), 0, 0);
  EXPECT_EQ(rig.fb()[0], 0x80);
}

TEST(Pixels, OffScreenPixelsAreIgnored) {
  testing::Rig rig;
  for (int x : {-1, 720, 32767, -32768})
    for (int y : {-1, 0, 352, 32767}) plot_pixel(rig.d(), static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  plot_pixel(rig.d(), 0, 351);  // the undisplayed tail of the last bank is still display memory
  int set = 0;
  for (int i = 0; i < 0x8000; ++i) set += rig.fb()[i] != 0;
  EXPECT_EQ(set, 1);
  EXPECT_EQ(rig.fb()[RowTable[351]], 0x80);
}

}  // namespace
}  // namespace doz::raster
