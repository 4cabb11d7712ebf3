// clear_rect, fill_rect and invert_rect in world units, the window cut and zoom of
// world_rect.h over the raster layer's screen rectangle; and the raster routine sets of
// the write mode, which pair its screen routines with fill_rect of the same mode.
#include <doz/raster/rectangles.h>

#include <doz/platform/world_fill.h>
#include <doz/raster/write_mode.h>
#include "raster/mode_ops.h"
#include "state/world_rect.h"

namespace doz::raster {

void clear_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  state::world_rect<ClearOp>(d, x1, y1, x2, y2);
}

void invert_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  state::world_rect<XorOp>(d, x1, y1, x2, y2);
}

const ModeOps kOrModeOps{plot_pixel_or, raster_set_or, platform::or_world_rect(state::world_rect<OrOp>)};
const ModeOps kXorModeOps{plot_pixel_xor, raster_set_xor, state::world_rect<XorOp>};

}  // namespace doz::raster
