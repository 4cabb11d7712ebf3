// The five paths of screen_line as templates on the combining step: horizontal span,
// vertical run, exact diagonal and the two midpoint loops (on the host one routine for
// both), plus the cut-down walk for lines that reach off the screen. Instantiated for OR
// and XOR in line_mode.cpp; the world line takes OR's directly.
#pragma once
#include <cstdint>
#include <utility>

#include <doz/data/driver.h>
#include "lines/line_walk.h"
#include "raster/frame_buffer.h"
#include "raster/span_fill.h"

namespace doz::lines::paths {

using raster::BitMasks;
using raster::byte_address;
using raster::LeftEdgeMasks;
using raster::next_row;
using raster::RightEdgeMasks;

// Screen pixels, 0 <= x1 <= x2 <= 719, 0 <= y <= 351: left edge mask, whole bytes of
// 0xFF, right edge mask.
template <class Op>
void horizontal_span(platform::DisplayByte* fb, int x1, int y, int x2) {
  platform::DisplayByte* p = fb + byte_address(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y));
  const int b = x1 & 7;
  const int n = x2 - x1;
  int c = n;
  if (b != 0) {
    if (b + n <= 7) {
      Op::apply(*p, static_cast<std::uint8_t>(LeftEdgeMasks[b] & RightEdgeMasks[b + n]));
      return;
    }
    Op::apply(*p++, LeftEdgeMasks[b]);
    c = x2 - ((x1 & ~7) + 8);
  }
  const auto whole = static_cast<std::uint16_t>(c >> 3);
  raster::WholeBytes<Op>::write(p, whole);
  Op::apply(p[whole], RightEdgeMasks[c & 7]);
}

// Screen pixels, 0 <= x <= 719, 0 <= y1 <= y2 <= 351: one mask walked down the banks,
// one bank after the other. The rows of one bank lie 90 bytes apart; rows next to each
// other lie 8 KB apart, and writes that alternate between addresses a multiple of 4 KB
// apart stall the processor on each other.
template <class Op>
void vertical_run(platform::DisplayByte* fb, int x, int y1, int y2) {
  const std::uint8_t mask = BitMasks[x & 7];
  for (int bank = 0; bank < 4; ++bank) {
    const int y = y1 + ((bank - y1) & 3);  // the first row from y1 on in this bank
    if (y > y2) continue;
    std::uint16_t offset = byte_address(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    for (int n = ((y2 - y) >> 2) + 1; n > 0; --n) {
      Op::apply(fb[offset], mask);
      offset = static_cast<std::uint16_t>(offset + raster::kRowBytes);
    }
  }
}

// Screen pixels, both ends on screen, |x2 - x1| = |y2 - y1|: from the top end, one bank
// after the other as for vertical runs; within a bank each row is 4 columns on.
template <class Op>
void exact_diagonal(platform::DisplayByte* fb, int x1, int y1, int x2, int y2) {
  if (y2 < y1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int step = x2 > x1 ? 1 : -1;
  for (int bank = 0; bank < 4; ++bank) {
    const int k = (bank - y1) & 3;  // rows from y1 to the first row in this bank
    const int y = y1 + k;
    if (y > y2) continue;
    int x = x1 + k * step;
    std::uint16_t row = raster::RowTable[static_cast<std::uint16_t>(y)];
    for (int n = ((y2 - y) >> 2) + 1; n > 0; --n) {
      Op::apply(fb[row + (static_cast<unsigned>(x) >> 3)], BitMasks[x & 7]);
      row = static_cast<std::uint16_t>(row + raster::kRowBytes);
      x += 4 * step;
    }
  }
}

// Screen pixels, both ends on screen, |dx| >= |dy|: from the left end, one RowTable
// lookup per pixel.
template <class Op>
void x_major(platform::DisplayByte* fb, int x1, int y1, int x2, int y2) {
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = y2 >= y1 ? y2 - y1 : y1 - y2;
  const int s = y1 <= y2 ? 1 : -1;
  const int straight = 2 * dy;
  const int diagonal = 2 * dy - 2 * dx;
  int d = 2 * dy - dx;
  int x = x1;
  int y = y1;
  std::uint16_t row = raster::RowTable[static_cast<std::uint16_t>(y)];  // looked up when y moves
  for (;;) {
    Op::apply(fb[row + (static_cast<unsigned>(x) >> 3)], BitMasks[x & 7]);
    if (x >= x2) return;
    ++x;
    if (d > 0) {
      y += s;
      row = raster::RowTable[static_cast<std::uint16_t>(y)];
      d += diagonal;
    } else {
      d += straight;
    }
  }
}

// Screen pixels, both ends on screen, |dy| > |dx|: from the top end.
template <class Op>
void y_major(platform::DisplayByte* fb, int x1, int y1, int x2, int y2) {
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dy = y2 - y1;
  const int dx = x2 >= x1 ? x2 - x1 : x1 - x2;
  const int s = x1 <= x2 ? 1 : -1;
  const int straight = 2 * dx;
  const int diagonal = 2 * dx - 2 * dy;
  int d = 2 * dx - dy;
  int x = x1;
  int y = y1;
  for (;;) {
    // byte_address's sum in full-width arithmetic, which on the screen cannot wrap: its
    // 16-bit form costs the processor a step more per pixel.
    Op::apply(fb[unsigned{raster::RowTable[static_cast<unsigned>(y)]} + (static_cast<unsigned>(x) >> 3)],
              BitMasks[x & 7]);
    if (y >= y2) return;
    ++y;
    if (d > 0) {
      x += s;
      d += diagonal;
    } else {
      d += straight;
    }
  }
}

// The host's form of the two midpoint loops, with fewer steps a pixel: a column's byte
// and bit are read together from ColumnBitsTable, and a steep line reads them only when
// its column moves. Both walk from the first end in either direction, their
// lengths and directions found by arithmetic, so that how the ends lie costs no
// branch. Walked from the far end, the minor coordinate moves at a decision value of 0
// as well: the decision starts one higher, which keeps every pixel where the walk from
// the near end puts it.
struct LineSteps {
  int dx, dy;  // lengths [pixels]
  int sx, sy;  // 1 or -1
  LineSteps(int x1, int y1, int x2, int y2) {
    const int ddx = x2 - x1, ddy = y2 - y1;
    const int mx = ddx >> 31, my = ddy >> 31;  // 0 or -1
    dx = (ddx ^ mx) - mx;
    dy = (ddy ^ my) - my;
    sx = mx | 1;
    sy = my | 1;
  }
};

// Exact diagonals shorter than this many steps are walked pixel by pixel.
inline constexpr int kShortDiagonal = 32;

// exact_diagonal as a routine of its own, for sloped_line: in line there, its registers
// would be saved for every short line too.
template <class Op>
[[gnu::noinline]] void exact_diagonal_call(platform::DisplayByte* fb, int x1, int y1, int x2, int y2) {
  exact_diagonal<Op>(fb, x1, y1, x2, y2);
}

// A line neither horizontal nor vertical, both ends on the screen.
template <class Op>
[[gnu::noinline]] void sloped_line(platform::DisplayByte* fb, int x1, int y1, int x2, int y2) {
  const LineSteps l(x1, y1, x2, y2);
  // A short exact diagonal costs less as an x-major walk (its decision stays positive,
  // so every step is diagonal) than bank by bank.
  if (l.dx == l.dy && l.dx >= kShortDiagonal) return exact_diagonal_call<Op>(fb, x1, y1, x2, y2);
  const std::uint16_t* row = &raster::RowTable[static_cast<unsigned>(y1)];
  const raster::ColumnBits* column = &raster::ColumnBitsTable[static_cast<unsigned>(x1)];
  if (l.dx >= l.dy) {
    const int straight = 2 * l.dy;
    const int diagonal = 2 * l.dy - 2 * l.dx;
    int d = 2 * l.dy - l.dx + (l.sx < 0);
    unsigned row_start = *row;
    for (int n = l.dx;; --n) {
      Op::apply(fb[row_start + column->byte], column->mask);
      if (n == 0) return;
      column += l.sx;
      if (d > 0) {
        row += l.sy;
        row_start = *row;
        d += diagonal;
      } else {
        d += straight;
      }
    }
  }
  const int straight = 2 * l.dx;
  const int diagonal = 2 * l.dx - 2 * l.dy;
  int d = 2 * l.dx - l.dy + (l.sy < 0);
  unsigned byte = column->byte;
  std::uint8_t mask = column->mask;
  for (int n = l.dy;; --n) {
    Op::apply(fb[unsigned{*row} + byte], mask);
    if (n == 0) return;
    row += l.sy;
    if (d > 0) {
      column += l.sx;
      byte = column->byte;
      mask = column->mask;
      d += diagonal;
    } else {
      d += straight;
    }
  }
}

// An end off the screen: exactly the pixels of the whole line that land on it.
// Horizontal and vertical lines are cut to the screen and drawn by their fast paths;
// the others are walked over the on-screen part of their major axis only.
template <class Op>
void cut_to_screen(platform::DisplayByte* fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (y1 == y2) {
    if (static_cast<std::uint16_t>(y1) > kLastAddressableRow) return;
    std::int32_t lo = x1 < x2 ? x1 : x2;
    std::int32_t hi = x1 < x2 ? x2 : x1;
    if (hi < 0 || lo > raster::kLastColumn) return;
    horizontal_span<Op>(fb, lo < 0 ? 0 : lo, y1, hi > raster::kLastColumn ? raster::kLastColumn : hi);
    return;
  }
  if (x1 == x2) {
    if (static_cast<std::uint16_t>(x1) > raster::kLastColumn) return;
    std::int32_t lo = y1 < y2 ? y1 : y2;
    std::int32_t hi = y1 < y2 ? y2 : y1;
    if (hi < 0 || lo > kLastAddressableRow) return;
    vertical_run<Op>(fb, x1, lo < 0 ? 0 : lo, hi > kLastAddressableRow ? kLastAddressableRow : hi);
    return;
  }
  bool x_is_major = false;
  const MajorMinorLine l = major_minor(x1, y1, x2, y2, false, x_is_major);
  auto plot = [fb](std::int32_t column, std::int32_t row) {
    Op::apply(fb[byte_address(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row))],
              BitMasks[column & 7]);
  };
  if (x_is_major) {
    walk_on_screen(l, raster::kLastColumn, kLastAddressableRow,
                   [&](std::int32_t a, std::int32_t b, std::int32_t) { plot(a, b); });
  } else {
    walk_on_screen(l, kLastAddressableRow, raster::kLastColumn,
                   [&](std::int32_t a, std::int32_t b, std::int32_t) { plot(b, a); });
  }
}

// A span already on the screen, x1 <= x2: the horizontal path without the tests.
template <class Op>
void span(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y) {
  horizontal_span<Op>(d.fb, x1, y, x2);
}

// screen_line: horizontal, vertical, exact diagonal, x-major, y-major, in that order.
// Horizontal and vertical lines may come in either order of their ends.
template <class Op>
void screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if constexpr (platform::kRoomForFastPaths) {
    // The host's form: the coordinates widened once; an end off the screen is the rare
    // case, which keeps the four tests as one compare and branch each.
    const int a1 = x1, b1 = y1, a2 = x2, b2 = y2;
    if (__builtin_expect(!ends_addressable(x1, y1, x2, y2), 0)) return cut_to_screen<Op>(d.fb, x1, y1, x2, y2);
    if (b1 == b2) return a1 <= a2 ? horizontal_span<Op>(d.fb, a1, b1, a2) : horizontal_span<Op>(d.fb, a2, b1, a1);
    if (a1 == a2) return b1 <= b2 ? vertical_run<Op>(d.fb, a1, b1, b2) : vertical_run<Op>(d.fb, a1, b2, b1);
    sloped_line<Op>(d.fb, a1, b1, a2, b2);
  } else {
    platform::DisplayByte* fb = d.fb;
    if (!ends_addressable(x1, y1, x2, y2)) {
      cut_to_screen<Op>(fb, x1, y1, x2, y2);
      return;
    }
    if (y1 == y2) {
      if (x1 <= x2) horizontal_span<Op>(fb, x1, y1, x2);
      else horizontal_span<Op>(fb, x2, y1, x1);
      return;
    }
    if (x1 == x2) {
      if (y1 <= y2) vertical_run<Op>(fb, x1, y1, y2);
      else vertical_run<Op>(fb, x1, y2, y1);
      return;
    }
    const int dx = x2 >= x1 ? x2 - x1 : x1 - x2;
    const int dy = y2 >= y1 ? y2 - y1 : y1 - y2;
    // A short exact diagonal costs less as an x-major walk (its decision stays positive,
    // so every step is diagonal) than bank by bank.
    if (dx == dy && dx >= kShortDiagonal) exact_diagonal<Op>(fb, x1, y1, x2, y2);
    else if (dx >= dy) x_major<Op>(fb, x1, y1, x2, y2);
    else y_major<Op>(fb, x1, y1, x2, y2);
  }
}

}  // namespace doz::lines::paths
