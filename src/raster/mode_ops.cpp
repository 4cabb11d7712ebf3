// The screen routines that honour the write mode, instantiated once for OR and once for
// XOR: a pixel and a rectangle in screen pixels, each cut to the screen.
#include "raster/mode_ops.h"

#include "raster/frame_buffer.h"
#include "raster/span_fill.h"

namespace doz::raster {

template <class Op>
void plot_pixel_with(Driver& d, std::int16_t column, std::int16_t row) {
  if (static_cast<std::uint16_t>(column) > kLastColumn || static_cast<std::uint16_t>(row) > 351) return;
  Op::apply(d.fb[byte_address(column, row)], BitMasks[column & 7]);
}

template <class Op>
void raster_set_with(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<Op>(d.fb, x1, y1, x2, y2);
}

template void plot_pixel_with<OrOp>(Driver&, std::int16_t, std::int16_t);
template void plot_pixel_with<XorOp>(Driver&, std::int16_t, std::int16_t);
template void raster_set_with<OrOp>(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);
template void raster_set_with<XorOp>(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);

}  // namespace doz::raster
