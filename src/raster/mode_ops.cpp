// The screen routines that honour the write mode, instantiated once for OR and once for
// XOR: a pixel and a rectangle in screen pixels, each cut to the screen.
#include "raster/mode_ops.h"

#include <doz/raster/write_mode.h>
#include "raster/frame_buffer.h"
#include "raster/span_fill.h"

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

void plot_pixel_or(Driver& d, std::int16_t column, std::int16_t row) { plot_pixel_with<OrOp>(d, column, row); }
void plot_pixel_xor(Driver& d, std::int16_t column, std::int16_t row) { plot_pixel_with<XorOp>(d, column, row); }
void raster_set_or(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  raster_set_with<OrOp>(d, x1, y1, x2, y2);
}
void raster_set_xor(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  raster_set_with<XorOp>(d, x1, y1, x2, y2);
}

}  // namespace doz::raster
