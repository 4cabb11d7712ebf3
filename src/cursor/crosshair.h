// The crosshair cursor: two one-pixel world bars drawn by inverting rectangles, so a
// second drawing with the same state removes it. Called by set_cursor.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::cursor {

// World units: bars of half-length `size` through (x, y); nothing for size 0 (or a
// negative size, whose bars are reversed rectangles).
void draw_crosshair(Driver& d, std::int16_t x, std::int16_t y, std::int16_t size);

}  // namespace doz::cursor
