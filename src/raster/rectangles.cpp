// raster_clear and raster_invert, the RasterOps in screen pixels that ignore the write
// mode (raster_set is the write mode's, in mode_ops.cpp). The world rectangles are
// state/world_rect.cpp's.
#include <doz/raster/rectangles.h>

#include <doz/raster/write_mode.h>
#include "raster/span_fill.h"

namespace doz::raster {

void raster_clear(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<ClearOp>(d.fb, x1, y1, x2, y2);
}

void raster_invert(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<XorOp>(d.fb, x1, y1, x2, y2);
}

}  // namespace doz::raster
