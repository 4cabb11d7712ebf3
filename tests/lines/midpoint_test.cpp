// The midpoint stepper's closed form against its decision walk: every short line's
// minor offsets, either direction and either end; and every short line drawn through
// screen_line against the pixel model.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include <doz/driver/write_mode_switch.h>
#include "lines/midpoint.h"
#include "lines/reference_lines.h"
#include "lines/screen_line.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

TEST(MidpointRamp, GivesTheDecisionWalksOffsetsForEveryShortLine) {
  for (std::int32_t n = 1; n <= lines::MidpointRamp::kLongest; ++n)
    for (std::int32_t m = 0; m <= n; ++m)
      for (bool far_end : {false, true})
        for (std::int32_t s : {1, -1}) {
          lines::MidpointStep step(n, m, far_end);
          lines::MidpointRamp ramp(n, m, far_end, s);
          std::int32_t k = 0;
          for (std::int32_t i = 0; i <= n; ++i) {
            ASSERT_EQ(ramp.next(), s * k) << "n " << n << " m " << m << " far end " << far_end << " s " << s << " pixel " << i;
            if (step.next()) ++k;
          }
        }
}

// Every line of up to 64 steps along either axis from one point, under XOR so that a
// pixel set wrongly or twice shows even where the lines overlap: one batch per dx.
TEST(ScreenLine, EveryShortLineMatchesThePixelModel) {
  constexpr std::int16_t kX = 360, kY = 175, kReach = 64;
  Rig rig;
  driver::set_xor_mode(rig.d());
  testing::Display model;
  for (int dx = -kReach; dx <= kReach; ++dx) {
    for (int dy = -kReach; dy <= kReach; ++dy) {
      const auto x2 = static_cast<std::int16_t>(kX + dx), y2 = static_cast<std::int16_t>(kY + dy);
      lines::screen_line(rig.d(), kX, kY, x2, y2);
      testing::model_screen_line(model, kX, kY, x2, y2, true);
    }
    ASSERT_TRUE(testing::same_display(model, rig.fb())) << "dx " << dx;
  }
}

// From each corner of the addressable rows and columns, every line of up to 64 steps
// that stays on them, drawn from the corner and, on another screen, towards it: the
// first and last columns' and rows' entries of the short lines' tables.
TEST(ScreenLine, EveryShortLineAtACornerMatchesThePixelModel) {
  constexpr int kReach = 64;
  const int corners[][2] = {{0, 0}, {719, 0}, {0, 351}, {719, 351}};
  for (const auto& corner : corners)
    for (bool towards : {false, true}) {
      Rig rig;
      driver::set_xor_mode(rig.d());
      testing::Display model;
      const int cx = corner[0], cy = corner[1];
      const int sx = cx == 0 ? 1 : -1, sy = cy == 0 ? 1 : -1;  // onto the screen
      for (int a = 0; a <= kReach; ++a)
        for (int b = 0; b <= kReach; ++b) {
          int x1 = cx, y1 = cy, x2 = cx + sx * a, y2 = cy + sy * b;
          if (towards) {
            std::swap(x1, x2);
            std::swap(y1, y2);
          }
          lines::screen_line(rig.d(), static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                             static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
          testing::model_screen_line(model, x1, y1, x2, y2, true);
        }
      EXPECT_TRUE(testing::same_display(model, rig.fb())) << "corner " << cx << "," << cy << " towards " << towards;
    }
}

}  // namespace
}  // namespace doz
