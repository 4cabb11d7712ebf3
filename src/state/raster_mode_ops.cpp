// The raster routine sets of the write mode: the raster layer's screen pixel and
// rectangle of each mode with fill_rect, the world rectangle, of the same mode. Made here,
// above raster/, because the world rectangle cuts and zooms in world units.
#include <doz/data/write_mode.h>

#include <doz/platform/world_fill.h>
#include <doz/raster/write_mode.h>
#include "raster/mode_ops.h"
#include "state/world_rect.h"

namespace doz::raster {

const ModeOps kOrModeOps{plot_pixel_with<OrOp>, raster_set_with<OrOp>,
                         platform::or_world_rect(state::world_rect<OrOp>)};
const ModeOps kXorModeOps{plot_pixel_with<XorOp>, raster_set_with<XorOp>, state::world_rect<XorOp>};

}  // namespace doz::raster
