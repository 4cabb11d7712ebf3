// The screen routines behind raster::ModeOps, one instantiation per combining step:
// plot_pixel and raster_set, each cut to the screen. Built for OR and XOR in
// mode_ops.cpp; the tables that hold them, with the world rectangle of each mode, are
// made in src/state/raster_mode_ops.cpp, and only the write-mode switch picks one.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/raster/write_mode.h>

namespace doz::raster {

template <class Op>
void plot_pixel_with(Driver& d, std::int16_t column, std::int16_t row);
template <class Op>
void raster_set_with(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

extern template void plot_pixel_with<OrOp>(Driver&, std::int16_t, std::int16_t);
extern template void plot_pixel_with<XorOp>(Driver&, std::int16_t, std::int16_t);
extern template void raster_set_with<OrOp>(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);
extern template void raster_set_with<XorOp>(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);

}  // namespace doz::raster
