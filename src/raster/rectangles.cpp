// clear_rect and invert_rect (fill_rect is the write mode's, in mode_ops.cpp), and the
// RasterOps in screen pixels.
#include <doz/raster/rectangles.h>

#include "raster/span_fill.h"
#include "raster/world_rect.h"

namespace doz::raster {

void raster_clear(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<ClearOp>(d.fb, x1, y1, x2, y2);
}

void raster_invert(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<XorOp>(d.fb, x1, y1, x2, y2);
}

void clear_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  world_rect<ClearOp>(d, x1, y1, x2, y2);
}

void invert_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  world_rect<XorOp>(d, x1, y1, x2, y2);
}

}  // namespace doz::raster
