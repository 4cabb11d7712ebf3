// The identification banner: the device name and version text on cells whose bottom
// row is 28, from column 0, the same whatever the drawing state, under the write mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>
#include <doz/text/banner.h>
#include <doz/data/identification.h>
#include "text/mode_ops.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

TEST(Banner, TheTwoStringsAsGiven) {
  EXPECT_EQ(std::string(text::DeviceName), "DOZ-9000  720x348 monochrome");
  EXPECT_EQ(std::strlen(text::DeviceName), 28u);
  EXPECT_EQ(std::string(text::VersionText), "   V4.02   12-FEB-91\r\n");
  EXPECT_EQ(std::strlen(text::VersionText), 22u);
}

TEST(Banner, FiftyCellsOnRows21To28) {
  Rig rig;
  text::draw_banner(rig.d());
  Rig want;
  const std::string line = std::string(text::DeviceName) + text::VersionText;
  for (std::size_t i = 0; i < line.size(); ++i)
    text::draw_char_or(want.d(), static_cast<std::uint8_t>(line[i]), static_cast<std::int16_t>(8 * i), 28);
  EXPECT_TRUE(testing::same_screen(rig.fb(), want.fb()));
  // The D of the name at column 0, the 1 of the year at columns 376-383; the carriage
  // return and line feed leave columns 384-399 blank and move nothing to another row.
  EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 20, {"........", "XXXXX...", "X....X.."}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 376, 21, {"...X....", "..XX...."}));
  for (int row = 0; row < 348; ++row)
    for (int column = 0; column < 720; ++column)
      if (row < 21 || row > 28 || column >= 384) {
        ASSERT_FALSE(testing::pixel(rig.fb(), column, row)) << column << ", " << row;
      }
}

TEST(Banner, IgnoresTheDrawingState) {
  Rig plain;
  text::draw_banner(plain.d());
  Rig rig(testing::with_zoom(3));
  state::set_zoom(rig.d(), 3);
  state::set_clip_window(rig.d(), 500, 500, 600, 600);
  state::set_screen_offset(rig.d(), 300, 200);
  rig.d().state.current = {-7, 9};
  text::draw_banner(rig.d());
  EXPECT_TRUE(testing::same_screen(rig.fb(), plain.fb()));
  EXPECT_EQ(rig.d().state.current, (state::Point{-7, 9}));
  EXPECT_EQ(rig.d().state.zoom, 3);
}

TEST(Banner, XorTwiceRemovesItThroughTheTable) {
  Rig rig;
  raster::fill_rect(rig.d(), 0, 20, 100, 30);  // a background the banner crosses
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  rig.call(5, {});
  EXPECT_FALSE(std::equal(before.begin(), before.end(), rig.fb()));
  rig.call(5, {});
  EXPECT_TRUE(testing::same_screen(rig.fb(), before.data()));
}

}  // namespace
}  // namespace doz
