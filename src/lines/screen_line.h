// screen_line: the solid line between two pixels, under the write mode. Screen pixels;
// every pixel of the line that lands off the screen is left out, so no end points can
// make it write outside display memory.
#pragma once
#include <cstdint>

#include "driver/driver.h"

namespace doz::lines {

inline void screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.line_mode->screen_line(d, x1, y1, x2, y2);
}

inline void styled_screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                               std::int16_t y2) {
  d.line_mode->styled_screen_line(d, x1, y1, x2, y2);
}

}  // namespace doz::lines
