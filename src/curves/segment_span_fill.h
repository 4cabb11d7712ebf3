// The span fill of filled thick segments in general directions: the rectangle's four
// edges walked into the SpanTable, then one byte-wise screen run per row. Called by
// thick_segments.cpp.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/state/draw_state.h>
#include "curves/span_table.h"

namespace doz::curves {

// A screen pixel, 32 bits a coordinate so that mapped corners far off the screen
// keep their place.
struct PixelPoint {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// The pixel of a world point, by the mapping of the drawing state extended to points
// outside the window (offsets below the window's corner divide rounding down).
PixelPoint map_corner(const Driver& d, state::Point p);

// Widens the record of `row` to include `column`, a column relative to the figure's
// base column (see span_fill). A figure is less than 65,536 columns wide, so relative
// columns fit 16 bits; they are kept within them all the same, which keeps the order.
inline void record_span_point(SpanTable& t, std::int32_t column, std::int32_t row) {
  const std::int32_t c = column < -0x8000 ? -0x8000 : (column > 0x7FFF ? 0x7FFF : column);
  widen_span(t, row, static_cast<std::int16_t>(c));
}

// Records every pixel of the midpoint walk from p to q, both ends included, columns
// relative to the figure's base column. The pixels are those screen_line draws between
// the same two points.
void scan_edge(SpanTable& t, PixelPoint p, PixelPoint q);

// The discs a rounded segment draws at its ends (world units); radius 0: none.
struct RoundEnds {
  state::Point start;
  state::Point end;
  std::int32_t radius = 0;
};

// Fills the rectangle with corners a, b, c, corner_d (a-c and b-corner_d the long
// sides) row by row; at zoom factors above 1 its rows also reach the end discs.
// False, with nothing drawn, when there is no WorkBuffer.
bool span_fill(Driver& d, state::Point a, state::Point b, state::Point c, state::Point corner_d,
               const RoundEnds& ends);

}  // namespace doz::curves
