// The dot grid: counts of dots that fit the window, the truncated pixel pitch at zoom
// 1, 2 and 3, the first dot's offset, a pitch of 0, XOR restoring, and the arguments
// outside the contract (spacing 0, negative offsets) drawing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include <doz/lines/dot_grid.h>
#include <doz/state/state_ops.h>
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

using Dots = std::vector<std::pair<int, int>>;

Dots set_pixels(const std::uint8_t* fb) {
  Dots out;
  for (int y = 0; y < 352; ++y)
    for (int x = 0; x < 720; ++x)
      if (testing::pixel(fb, x, y)) out.emplace_back(x, y);
  return out;
}

// The lattice first + i * pitch on both axes, n dots each way.
Dots lattice(int first, int pitch, int n) {
  Dots out;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) out.emplace_back(first + i * pitch, first + j * pitch);
  std::sort(out.begin(), out.end(), [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
  return out;
}

TEST(DotGrid, LatticeAtZoomOneTwoAndThree) {
  struct Case { std::uint16_t zoom; std::int16_t spacing, ox, oy; int first, pitch, n; };
  const Case cases[] = {
      {1, 10, 0, 0, 0, 10, 11},
      {1, 7, 0, 0, 0, 7, 15},
      {2, 10, 0, 0, 0, 5, 11},
      {3, 10, 0, 0, 0, 3, 11},   // the window maps to 0-33, the lattice reaches 30
      {1, 10, 5, 5, 5, 10, 10},
      {3, 10, 5, 5, 1, 3, 10},   // first dot at 5 / 3
  };
  for (const Case& c : cases) {
    Rig rig(testing::with_zoom(3));
    state::set_clip_window(rig.d(), 0, 0, 100, 100);
    state::set_zoom(rig.d(), c.zoom);
    lines::dot_grid_offset(rig.d(), c.spacing, c.ox, c.oy);
    EXPECT_EQ(set_pixels(rig.fb()), lattice(c.first, c.pitch, c.n))
        << "zoom " << c.zoom << " spacing " << c.spacing << " offset " << c.ox;
  }
}

TEST(DotGrid, FirstDotAtTheWindowCornerAndScreenOffset) {
  Rig rig;
  state::set_clip_window(rig.d(), -500, 300, -480, 320);
  state::set_screen_offset(rig.d(), 600, 200);
  lines::dot_grid(rig.d(), 10);  // the same as dot_grid_offset (10, 0, 0)
  EXPECT_TRUE(testing::picture_is(rig.fb(), 599, 199, {
      "......................",
      ".X.........X.........X",
      "......................"}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 9);
  EXPECT_TRUE(testing::pixel(rig.fb(), 620, 220));
}

TEST(DotGrid, NothingWhenTheWindowIsNarrowerThanTheOffsetOrArgumentsAreOutOfContract) {
  Rig rig;
  state::set_clip_window(rig.d(), 0, 0, 100, 100);
  lines::dot_grid_offset(rig.d(), 10, 101, 0);
  lines::dot_grid_offset(rig.d(), 10, 0, 101);
  lines::dot_grid_offset(rig.d(), 0, 0, 0);     // spacing 0
  lines::dot_grid(rig.d(), 0);
  lines::dot_grid_offset(rig.d(), 10, -5, 0);   // negative offsets
  lines::dot_grid_offset(rig.d(), 10, 0, -1);
  rig.call(26, {0, 3, 3});
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

// A spacing below the zoom factor gives a pitch of 0: every dot falls on the first
// one's pixel, which XOR inverts once per dot.
TEST(DotGrid, PitchZeroPutsEveryDotOnOnePixel) {
  struct Case { std::int16_t xmax; bool xor_mode; bool set; };
  const Case cases[] = {
      {2, false, true},   // 3 x 3 dots, OR
      {2, true, true},    // 9 dots: inverted an odd number of times
      {3, true, false},   // 4 x 4 dots: an even number
  };
  for (const Case& c : cases) {
    Rig rig(testing::with_zoom(4));
    state::set_clip_window(rig.d(), 0, 0, c.xmax, c.xmax);
    state::set_screen_offset(rig.d(), 50, 60);
    state::set_zoom(rig.d(), 4);
    if (c.xor_mode) driver::set_xor_mode(rig.d());
    lines::dot_grid(rig.d(), 1);
    EXPECT_EQ(testing::set_pixel_count(rig.fb()), c.set ? 1 : 0) << c.xmax << " " << c.xor_mode;
    EXPECT_EQ(testing::pixel(rig.fb(), 50, 60), c.set);
  }
}

TEST(DotGrid, DrawnTwiceUnderXorRestoresTheScreen) {
  Rig rig(testing::with_zoom(3));
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(i * 37);
  const std::vector<std::uint8_t> before(rig.fb(), rig.fb() + 0x8000);
  driver::set_xor_mode(rig.d());
  state::set_clip_window(rig.d(), -100, -100, 1900, 900);
  for (std::uint16_t zoom : {std::uint16_t{1}, std::uint16_t{3}}) {
    state::set_zoom(rig.d(), zoom);
    for (std::int16_t spacing : {std::int16_t{1}, std::int16_t{7}, std::int16_t{25}}) {
      lines::dot_grid_offset(rig.d(), spacing, 3, 4);
      if (spacing >= zoom) {
        EXPECT_NE(std::memcmp(before.data(), rig.fb(), 0x8000), 0);
      }
      lines::dot_grid_offset(rig.d(), spacing, 3, 4);
      EXPECT_TRUE(testing::same_screen(rig.fb(), before.data())) << zoom << " " << spacing;
    }
  }
}

// A window far larger than the screen: only the dots that land on the screen are set,
// and the call does not step through the dots beyond it.
TEST(DotGrid, HugeWindowSetsTheOnScreenDots) {
  Rig rig;
  state::set_clip_window(rig.d(), -32768, -32768, -1, -1);
  state::set_screen_offset(rig.d(), -1000, -2000);
  lines::dot_grid(rig.d(), 1);  // 32768 x 32768 dots a pixel apart
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 720 * 348);
  rig.clear_screen();
  lines::dot_grid_offset(rig.d(), 100, 1050, 2020);  // first dot at (50, 20)
  EXPECT_TRUE(testing::picture_is(rig.fb(), 49, 19, {"...", ".X.", "..."}));
  EXPECT_TRUE(testing::pixel(rig.fb(), 150, 120));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 7 * 4);
}

}  // namespace
}  // namespace doz
