// The rectangle operations: clear_rect, fill_rect and invert_rect in world units
// (clipped to the window, then mapped), and the RasterOps in screen pixels. The world
// forms are built above the raster layer, with the window cut and zoom
// (src/state/world_rect.cpp); the screen forms are raster/'s.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::raster {

// Screen pixels, both corners included, x1 <= x2 and y1 <= y2. Parts of the rectangle
// off the screen (columns 0-719, rows 0-351) are cut off; reversed rectangles draw
// nothing. raster_clear always clears, raster_invert always inverts, raster_set combines
// under the write mode.
void raster_clear(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void raster_invert(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
inline void raster_set(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.raster_mode->raster_set(d, x1, y1, x2, y2);
}

// World units: clipped to the ClipWindow and mapped through the zoom and screen offset.
void clear_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
inline void fill_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.raster_mode->fill_rect(d, x1, y1, x2, y2);
}
void invert_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

}  // namespace doz::raster
