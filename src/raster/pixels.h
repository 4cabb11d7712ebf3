// Single pixels in screen coordinates: plot_pixel under the write mode, and the fast
// form for long runs of single pixels (dot grid, circle outlines, point lists).
// Pixels outside columns 0-719 and rows 0-351 are ignored, so no call can write
// outside display memory.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include "raster/frame_buffer.h"

namespace doz::raster {

inline void plot_pixel(Driver& d, std::int16_t column, std::int16_t row) {
  d.raster_mode->plot_pixel(d, column, row);
}

// Makes the display the target of the following plot_pixel_fast calls. The simulated
// display needs no selection; the call marks where a run of fast plots begins.
inline void select_frame_buffer(Driver&) {}

// Looks up the row, adds column / 8 and combines the bit with the step the write-mode
// switch chose; no call and no test of the mode per pixel.
inline void plot_pixel_fast(Driver& d, std::int16_t column, std::int16_t row) {
  if (static_cast<std::uint16_t>(column) > kLastColumn || static_cast<std::uint16_t>(row) > 351) return;
  platform::DisplayByte& byte = d.fb[byte_address(column, row)];
  const std::uint8_t mask = BitMasks[column & 7];
  byte = static_cast<std::uint8_t>((byte & (static_cast<std::uint8_t>(~mask) | d.fast_plot_keep)) ^ mask);
}

// Screen pixels, on the screen (column <= 719, row <= 351), unchecked: the pixel's bit
// combined by Op, its byte found by a full-width sum of the row's offset and the column's
// byte.
// (The real image has no room for ColumnBitsTable and works them out from the column.)
template <class Op>
[[gnu::always_inline]] inline void combine_pixel(Driver& d, std::uint32_t column, std::uint32_t row) {
  if constexpr (platform::kRoomForFastPaths) {
    const ColumnBits& bits = ColumnBitsTable[column];
    Op::apply(d.fb[std::uint32_t{RowTable[row]} + bits.byte], bits.mask);
  } else {
    Op::apply(d.fb[std::uint32_t{RowTable[row]} + (column >> 3)], BitMasks[column & 7]);
  }
}

}  // namespace doz::raster
