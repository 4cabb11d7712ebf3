// The filled circle's midpoint recurrence as one template, handing each row pair (p, q)
// to its caller in order, and the direct writer of a row pair on the screen. Used by
// filled_circle and by the segment span fill's meet_disc.
#pragma once
#include <cstdint>

#include <doz/platform/display.h>
#include "raster/frame_buffer.h"
#include "raster/span_fill.h"

namespace doz::curves {

// pair(p, q) for every row pair of a disc of rp pixels, in the order the spans are
// drawn: (X, Y) per octant step, (Y, X) where Y is about to fall, (X, Y) once more when
// X meets Y. The first pair has p = 0: the centre row comes twice. The recurrence runs
// in 32 bits: its 16-bit form overflows for radii above about 16000 pixels, and in 32
// bits it gives the same values wherever 16 bits suffice.
template <class Pair>
[[gnu::always_inline]] inline void for_each_row_pair(std::int32_t rp, Pair&& pair) {
  std::int32_t px = 0;
  std::int32_t py = rp;
  std::int32_t decision = 1 - rp;
  std::int32_t e = 1;           // raised before use: the first straight increment is 3
  std::int32_t s = 1 - 2 * rp;  // and the first diagonal increment 5 - 2rp
  for (;;) {
    pair(px, py);
    e += 2;
    if (decision < 0) {
      s += 2;
      decision += e;
    } else {
      // The rows at +-py are drawn only as py is about to fall, with the widest px.
      pair(py, px);
      s += 4;
      decision += s;
      --py;
    }
    ++px;
    if (px < py) continue;
    if (px == py) pair(px, py);
    break;
  }
}

// The whole bytes of a large disc's row pair, out of line so that the small discs' row
// pairs stay small enough to be compiled in line.
template <class Op>
[[gnu::noinline]] void write_whole_bytes(platform::DisplayByte* below, platform::DisplayByte* above,
                                         std::uint32_t count) {
  raster::WholeBytes<Op>::write(below, static_cast<std::uint16_t>(count));
  raster::WholeBytes<Op>::write(above, static_cast<std::uint16_t>(count));
}

// Row pair (p, q) of a disc whose centre pixel is (column, row), every pixel of both
// spans on the screen: columns column - q to column + q of rows row + p and row - p,
// each byte combined by Op with the masks of the edge tables. For p = 0 both spans are
// the centre row, combined twice, as two calls of a span routine would.
// Screen pixels, no clipping: 0 <= column - q, column + q <= 719, 0 <= row - p,
// row + p <= 347.
template <class Op>
[[gnu::always_inline]] inline void write_row_pair(platform::DisplayByte* fb, std::int32_t column, std::int32_t row,
                                                  std::int32_t p, std::int32_t q) {
  const auto left = static_cast<std::uint32_t>(column - q);
  const auto right = static_cast<std::uint32_t>(column + q);
  const std::uint32_t first = left >> 3;
  const std::uint32_t last = right >> 3;
  platform::DisplayByte* below = fb + raster::RowTable[static_cast<std::uint32_t>(row + p)];
  platform::DisplayByte* above = fb + raster::RowTable[static_cast<std::uint32_t>(row - p)];
  const std::uint8_t left_mask = raster::LeftEdgeMasks[left & 7];
  const std::uint8_t right_mask = raster::RightEdgeMasks[right & 7];
  if (first == last) {
    const auto mask = static_cast<std::uint8_t>(left_mask & right_mask);
    Op::apply(below[first], mask);
    Op::apply(above[first], mask);
    return;
  }
  Op::apply(below[first], left_mask);
  Op::apply(above[first], left_mask);
  // A small disc's spans have at most two whole bytes: written in line, where a loop
  // of them would be compiled into calls of memset.
  const std::uint32_t whole = last - first - 1;
  if (whole > 2) {
    write_whole_bytes<Op>(below + first + 1, above + first + 1, whole);
  } else if (whole != 0) {
    Op::apply(below[first + 1], 0xFF);
    Op::apply(above[first + 1], 0xFF);
    if (whole == 2) {
      Op::apply(below[first + 2], 0xFF);
      Op::apply(above[first + 2], 0xFF);
    }
  }
  Op::apply(below[last], right_mask);
  Op::apply(above[last], right_mask);
}

}  // namespace doz::curves
