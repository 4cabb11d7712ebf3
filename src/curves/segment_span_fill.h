// The span fill of filled thick segments in general directions: the rectangle's four
// edges walked into the SpanTable, then one byte-wise screen run per row. Called by
// thick_segments.cpp.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/data/draw_state.h>
#include "curves/span_table.h"

namespace doz::curves {

// A screen pixel, 32 bits a coordinate so that mapped corners far off the screen
// keep their place.
struct PixelPoint {
  std::int32_t column = 0;
  std::int32_t row = 0;
};

// A world point in 32 bits: a corner of a thick segment, which lies beyond the 16-bit
// range when the segment runs near its ends.
struct WidePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

constexpr bool fits16(WidePoint p) { return p.x >= -0x8000 && p.x <= 0x7FFF && p.y >= -0x8000 && p.y <= 0x7FFF; }

// The part of the world segment p-q inside the window, by the rules of line_rel, for ends
// that may lie beyond the 16-bit range: the segment and the window moved together until
// both fit 16 bits, where line would clip it, and the part found moved back (the
// crossings move with them). False when nothing of it is inside, or when no move brings
// the window and both ends within 16 bits.
bool visible_part_wide(const state::ClipWindow& w, const WidePoint& p, const WidePoint& q, state::Point& p1,
                       state::Point& p2);

// The pixel of a world point, by the mapping of the drawing state extended to points
// outside the window (offsets below the window's corner divide rounding down).
PixelPoint map_corner(const Driver& d, const WidePoint& p);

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

// Fills the rectangle with corners A, B, C, D (A-C and B-D the long sides) row by row;
// at zoom factors above 1 its rows also reach the end discs. False, with nothing drawn,
// when there is no WorkBuffer.
bool span_fill(Driver& d, const WidePoint (&corner)[4], const RoundEnds& ends);

// The outline's sides as pairs of corners (A, B, C, D = 0 to 3), in the order and
// direction it draws them: A-B, A-C, D-B, D-C.
inline constexpr std::uint8_t kOutlineSides[4][2] = {{0, 1}, {0, 2}, {3, 1}, {3, 2}};

}  // namespace doz::curves
