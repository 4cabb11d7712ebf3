// Solid lines in world units with the current point: line, line_rel, move_to,
// move_rel. Lines are clipped to the ClipWindow, mapped and drawn by screen_line.
#pragma once
#include <cstdint>
#include <utility>

#include "driver/driver.h"
#include "lines/screen_line.h"
#include "lines/world_segment.h"
#include "raster/pixels.h"

namespace doz::lines {

void line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void line_rel(Driver& d, std::int16_t dx, std::int16_t dy);
void move_to(Driver& d, std::int16_t x, std::int16_t y);
void move_rel(Driver& d, std::int16_t dx, std::int16_t dy);

// The drawing step of line_rel for a segment with both ends in the window: mapped, then
// one pixel by plot_pixel or the line by screen_line. CurrentPoint is not touched. The
// curves call it for lines they have already found inside the window.
inline void draw_inside(Driver& d, state::Point p1, state::Point p2) {
  ScreenSegment s = map_segment(d, p1, p2);
  if (s.single_pixel()) {
    raster::plot_pixel(d, s.x1, s.y1);
    return;
  }
  // screen_line wants horizontal and vertical lines from their smaller end.
  if (s.x1 == s.x2 && s.y1 > s.y2) std::swap(s.y1, s.y2);
  if (s.y1 == s.y2 && s.x1 > s.x2) std::swap(s.x1, s.x2);
  screen_line(d, s.x1, s.y1, s.x2, s.y2);
}

}  // namespace doz::lines
