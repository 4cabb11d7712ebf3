// clear_rect and invert_rect in world units: the window cut and zoom of world_rect.h over
// the raster layer's screen rectangle. fill_rect is the write mode's
// (raster_mode_ops.cpp).
#include <doz/raster/rectangles.h>

#include <doz/raster/write_mode.h>
#include "state/world_rect.h"

namespace doz::raster {

void clear_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  state::world_rect<ClearOp>(d, x1, y1, x2, y2);
}

void invert_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  state::world_rect<XorOp>(d, x1, y1, x2, y2);
}

}  // namespace doz::raster
