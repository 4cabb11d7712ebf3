// The raster routines that honour the write mode, instantiated once for OR and once
// for XOR; the write-mode switch picks the set.
#include <doz/raster/write_mode.h>
#include <doz/data/driver.h>
#include <doz/platform/world_fill.h>
#include "raster/frame_buffer.h"
#include "raster/span_fill.h"
#include "raster/world_rect.h"

namespace doz::raster {

namespace {

template <class Op>
void plot_pixel_with(Driver& d, std::int16_t column, std::int16_t row) {
  if (static_cast<std::uint16_t>(column) > kLastColumn || static_cast<std::uint16_t>(row) > 351) return;
  Op::apply(d.fb[byte_address(column, row)], BitMasks[column & 7]);
}

template <class Op>
void raster_set_with(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<Op>(d.fb, x1, y1, x2, y2);
}

}  // namespace

const ModeOps kOrModeOps{plot_pixel_with<OrOp>, raster_set_with<OrOp>, platform::or_world_rect(world_rect<OrOp>)};
const ModeOps kXorModeOps{plot_pixel_with<XorOp>, raster_set_with<XorOp>, world_rect<XorOp>};

}  // namespace doz::raster
