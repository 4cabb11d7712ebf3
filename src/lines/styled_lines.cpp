// styled_line and styled_line_rel: the current point moves first; every line goes
// through clip_line, and the visible part is mapped and dashed by styled_screen_line
// from its left or top end (a single pixel is plotted, not dashed).
#include <doz/lines/styled_lines.h>

#include "lines/clip_line.h"
#include "lines/screen_line.h"
#include "lines/world_segment.h"
#include "raster/pixels.h"

namespace doz::lines {

void styled_line_rel(Driver& d, std::int16_t dx, std::int16_t dy) {
  state::Point p1 = d.state.current;
  state::Point p2 = offset_point(p1, dx, dy);
  d.state.current = p2;
  if (!clip_line(d.state.window, p1, p2)) return;
  const ScreenSegment s = map_segment(d, p1, p2);
  if (s.single_pixel()) {
    raster::plot_pixel(d, s.x1, s.y1);
    return;
  }
  styled_screen_line(d, s.x1, s.y1, s.x2, s.y2);
}

void styled_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.state.current = {x1, y1};
  styled_line_rel(d, static_cast<std::int16_t>(x2 - x1), static_cast<std::int16_t>(y2 - y1));
}

}  // namespace doz::lines
