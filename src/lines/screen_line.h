// screen_line and styled_screen_line: the solid and the dashed line between two pixels,
// under the write mode in force. Called by the world lines, and by the curves and text
// that draw straight spans in screen pixels.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::lines {

// Screen pixels, ends in either order, both drawn. With both ends in columns 0-719 and
// rows 0-351 the fast paths run unchecked; otherwise exactly the pixels of the whole
// line that land there are drawn, so no end points make it write outside display memory.
inline void screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.line_mode->screen_line(d, x1, y1, x2, y2);
}

// The same pixels as screen_line, two drawn and two skipped from the left end (lines
// with |dx| >= |dy|) or the top end (the others). Two distinct pixels; the same
// cutting at the screen's edges, each pixel keeping its place in the pattern.
inline void styled_screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                               std::int16_t y2) {
  d.line_mode->styled_screen_line(d, x1, y1, x2, y2);
}

}  // namespace doz::lines
