// The line routines that honour the write mode, one set per mode (the sets are made in
// src/lines/line_mode.cpp).
#pragma once
#include <cstdint>

namespace doz {
struct Driver;
}

namespace doz::lines {

struct ModeOps {
  // Screen pixels; see screen_line.h for the contract.
  void (*screen_line)(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  void (*styled_screen_line)(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2);
  // One row of pixels from x1 to x2, 0 <= x1 <= x2 <= 719, 0 <= y <= 351, unchecked:
  // for the figures that have already placed their rows on the screen.
  void (*span)(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y);
};

extern const ModeOps kOrModeOps;
extern const ModeOps kXorModeOps;

}  // namespace doz::lines
