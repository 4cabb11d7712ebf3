// The OR and XOR instantiations of the screen routines behind raster::ModeOps:
// plot_pixel and raster_set. The tables that hold them, with the world rectangle of each
// mode, are made in src/state/world_rect.cpp; only the write-mode switch picks one.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::raster {

void plot_pixel_or(Driver& d, std::int16_t column, std::int16_t row);
void plot_pixel_xor(Driver& d, std::int16_t column, std::int16_t row);
void raster_set_or(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void raster_set_xor(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace doz::raster
