// The arrow cursor: its 15 rows of AND and OR masks, drawing it with the bytes beneath
// saved in the SaveUnder, and putting those bytes back. Called by set_cursor.
#pragma once
#include <array>
#include <cstdint>

#include <doz/data/driver.h>
#include "raster/blitter.h"

namespace doz::cursor {

// New screen bits = (screen bits AND and_mask) OR or_mask; bit 7 is the leftmost pixel,
// the tip of the arrow (its hot spot) is the top-left pixel.
using ArrowRow = raster::MaskedByte;

inline constexpr std::array<ArrowRow, 15> ArrowMasks = {{
    {0x3F, 0x80}, {0x1F, 0xC0}, {0x0F, 0xE0}, {0x07, 0xF0}, {0x03, 0xF8},
    {0x01, 0xFC}, {0x00, 0xFE}, {0x00, 0xF0}, {0x03, 0xD8}, {0x03, 0x98},
    {0x61, 0x0C}, {0xE1, 0x0C}, {0xF0, 0x06}, {0xF0, 0x06}, {0xF0, 0x00},
}};

// World position. Draws the arrow and fills the SaveUnder; false (nothing written) when
// the position is left of or above the window's corner, beyond what the zoom table maps,
// or when the arrow would not fit between column 0 and 719 or start above row 0 or on
// or below row 347.
bool draw_arrow(Driver& d, std::int16_t x, std::int16_t y);

// Writes the SaveUnder bytes back where they were taken.
void remove_arrow(Driver& d);

}  // namespace doz::cursor
