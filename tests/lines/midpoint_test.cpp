// The midpoint stepper's closed form against its decision walk: every short line's
// minor offsets, either direction and either end; and every short line drawn through
// screen_line against the pixel model.
#include <gtest/gtest.h>

#include <cstdint>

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

}  // namespace
}  // namespace doz
