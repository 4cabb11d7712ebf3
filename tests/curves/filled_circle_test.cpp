// filled_circle: the row pairs of the midpoint recurrence, the centre row drawn twice,
// radii below one pixel, the zoom scaling of spans and the rejection.
#include "curves/filled_circle.h"

#include <gtest/gtest.h>

#include <doz/curves/circles.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

TEST(FilledCircle, RadiusOneAndTheCentreRowDrawnTwice) {
  Rig rig;
  curves::filled_circle(rig.d(), 50, 40, 1);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 48, 38, {".....", "..X..", ".XXX.", "..X..", "....."}));
  EXPECT_EQ(rig.d().state.current, (state::Point{50, 39}));  // the last span: row pair (1, 0) above

  // Under XOR the centre row, drawn twice, is left as it was.
  rig.clear_screen();
  driver::set_xor_mode(rig.d());
  curves::filled_circle(rig.d(), 50, 40, 1);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 48, 38, {".....", "..X..", ".....", "..X..", "....."}));
}

TEST(FilledCircle, RadiusThreeWorkedByHand) {
  // Row pairs (0, 3), (1, 3), (3, 1), then (2, 2) once X meets Y.
  Rig rig;
  curves::filled_circle(rig.d(), 10, 10, 3);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 6, 6,
                                  {".........",
                                   "...XXX...",
                                   "..XXXXX..",
                                   ".XXXXXXX.",
                                   ".XXXXXXX.",
                                   ".XXXXXXX.",
                                   "..XXXXX..",
                                   "...XXX...",
                                   "........."}));
}

TEST(FilledCircle, RadiusBelowOnePixelWritesTheCentreFourTimes) {
  Rig rig(testing::with_zoom(4));
  state::set_zoom(rig.d(), 4);
  curves::filled_circle(rig.d(), 40, 40, 3);  // rp = 0: the centre pixel (10, 10)
  EXPECT_TRUE(testing::picture_is(rig.fb(), 9, 9, {"...", ".X.", "..."}));
  rig.clear_screen();
  driver::set_xor_mode(rig.d());
  curves::filled_circle(rig.d(), 40, 40, 3);
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
}

TEST(FilledCircle, AtZoomTwoTheSameSizeAsTheOutline) {
  Rig rig(testing::with_zoom(2));
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 0, 0, 1439, 695);
  curves::filled_circle(rig.d(), 200, 200, 20);  // centre pixel (100, 100)
  for (int row = 88; row <= 112; ++row) {
    const testing::RowExtent e = testing::row_extent(rig.fb(), row);
    EXPECT_EQ(e.empty(), row < 90 || row > 110) << "row " << row;
  }
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{90, 110}));

  const auto disc = testing::screen_of(rig);
  rig.clear_screen();
  curves::obround(rig.d(), 200, 200, 20, 20, 0);
  // The outline, traced in world units and mapped point by point, spans the same rows
  // and the same centre row.
  for (int row = 88; row <= 112; ++row)
    EXPECT_EQ(testing::row_extent(rig.fb(), row).empty(), testing::row_extent(disc.data(), row).empty())
        << "row " << row;
  EXPECT_EQ(testing::row_extent(rig.fb(), 100), (testing::RowExtent{90, 110}));
}

TEST(FilledCircle, EdgeCoincidesWithTheOutlineAtZoomOne) {
  // Every outline pixel lies in the disc, and each row of the disc ends on outline pixels.
  for (std::int16_t r = 1; r <= 60; ++r) {
    Rig rig;
    curves::filled_circle(rig.d(), 300, 170, r);
    const auto disc = testing::screen_of(rig);
    rig.clear_screen();
    curves::obround(rig.d(), 300, 170, r, r, 0);
    for (int row = 170 - r; row <= 170 + r; ++row) {
      const testing::RowExtent e = testing::row_extent(disc.data(), row);
      ASSERT_FALSE(e.empty()) << "r " << r << " row " << row;
      EXPECT_TRUE(testing::pixel(rig.fb(), e.left, row) && testing::pixel(rig.fb(), e.right, row))
          << "r " << r << " row " << row;
      for (int x = 0; x < 720; ++x)
        EXPECT_TRUE(!testing::pixel(rig.fb(), x, row) || testing::pixel(disc.data(), x, row)) << "r " << r;
    }
  }
}

TEST(FilledCircle, OutsideTheWindowDrawsNothingButMovesTheCurrentPoint) {
  Rig rig;
  state::set_clip_window(rig.d(), 100, 100, 200, 200);
  const std::int16_t cases[][3] = {{50, 150, 49}, {251, 150, 50}, {150, 40, 59}, {150, 260, 59},
                                   {150, 150, 0}, {150, 150, -5}};
  for (const auto& c : cases) {
    curves::filled_circle(rig.d(), c[0], c[1], c[2]);
    EXPECT_EQ(rig.d().state.current, (state::Point{c[0], c[1]}));
  }
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);
  curves::filled_circle(rig.d(), 50, 150, 50);  // just reaches x = 100, column 0
  EXPECT_TRUE(testing::pixel(rig.fb(), 0, 50));
  for (int row = 0; row < 348; ++row) {
    const testing::RowExtent e = testing::row_extent(rig.fb(), row);
    EXPECT_TRUE(e.empty() || (e.left == 0 && e.right == 0)) << "row " << row << " " << e;
  }
}

}  // namespace
}  // namespace doz
