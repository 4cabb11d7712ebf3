// The paths of screen_line as templates on the combining step: horizontal run,
// vertical run, exact diagonal and the midpoint walk of the others, plus the cut-down
// walk for lines that reach off the screen; the bytes are the blitter's. Instantiated
// for OR and XOR in line_mode.cpp; the world line takes them directly.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/display.h>
#include "lines/line_walk.h"
#include "lines/midpoint.h"
#include "raster/blitter.h"

namespace doz::lines::paths {

// The lengths and directions of a line from its first end, found by arithmetic, so
// that how the ends lie costs no branch.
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

// The diagonal run as a routine of its own, for sloped_line: in line there, its
// registers would be saved for every short line too.
template <class Op>
[[gnu::noinline]] void diagonal_call(const Driver& d, int x1, int y1, int x2, int y2) {
  raster::Blitter<Op>(d).diagonal_run(x1, y1, x2, y2);
}

// The midpoint walk of a line neither horizontal nor vertical, both ends on the screen,
// from the first end in either direction: a pen moved a column or a row a step.
template <class Op>
[[gnu::always_inline]] inline void pen_walk(const raster::Blitter<Op>& b, const LineSteps& l, int x1, int y1) {
  if (l.dx >= l.dy) {
    auto pen = b.shallow_pen(x1, y1);
    MidpointStep step(l.dx, l.dy, l.sx < 0);
    for (int n = l.dx;; --n) {
      pen.plot();
      if (n == 0) return;
      pen.step_column(l.sx);
      if (step.next()) pen.step_row(l.sy);
    }
  }
  auto pen = b.steep_pen(x1, y1);
  MidpointStep step(l.dy, l.dx, l.sy < 0);
  for (int n = l.dy;; --n) {
    pen.plot();
    if (n == 0) return;
    pen.step_row(l.sy);
    if (step.next()) pen.step_column(l.sx);
  }
}

template <class Op>
[[gnu::noinline]] void sloped_line(const Driver& d, int x1, int y1, int x2, int y2);

// A line neither horizontal nor vertical, both ends on the screen: the midpoint walk
// from the first end in either direction. In line in the host's screen_line, whose
// frame a short line then shares, where a long line's walk is left to sloped_line
// (kWalkInLine false: the registers of its loops are not saved for every short line);
// in sloped_line itself, the real image's routine, the walk is in line.
template <class Op, bool kWalkInLine>
[[gnu::always_inline]] inline void sloped_line_in_line(const Driver& d, int x1, int y1, int x2, int y2) {
  const LineSteps l(x1, y1, x2, y2);
  // A short exact diagonal costs less as a walk (its decision stays positive, so every
  // step is diagonal) than bank by bank.
  if (l.dx == l.dy && l.dx >= kShortDiagonal) return diagonal_call<Op>(d, x1, y1, x2, y2);
  const raster::Blitter<Op> b(d);
  if constexpr (platform::kRoomForFastPaths) {
    // A short line: the minor offsets in closed form, no branch a pixel; the major and
    // minor axes given to the rows and columns by selection, not by a branch, since
    // short lines come in every direction in no order the processor could learn.
    const std::int32_t steep = -static_cast<std::int32_t>(l.dy > l.dx);  // all ones or 0
    // a where the line is steep, other where it is not.
    auto pick = [steep](std::int32_t a, std::int32_t other) { return other ^ ((a ^ other) & steep); };
    const std::int32_t n = pick(l.dy, l.dx);
    if (n <= MidpointRamp::kLongest) {
      // The major axis walked in whole entries of LinePixelWords, the minor one by the
      // stepper: columns and rows, or rows and columns.
      const std::int32_t column = x1, row = raster::kLinePixelRows + y1;
      const std::int32_t major_sign = pick(l.sy, l.sx);
      const MidpointRamp ramp(n, pick(l.dx, l.dy), major_sign < 0, pick(l.sx, l.sy));
      const std::int64_t minor = pick(column, row);
      return b.ramp_pixels(pick(row, column), major_sign, ramp.at + minor * (std::int64_t{1} << 32), ramp.step, n);
    }
    if constexpr (!kWalkInLine) return sloped_line<Op>(d, x1, y1, x2, y2);
  }
  pen_walk(b, l, x1, y1);
}
template <class Op>
[[gnu::noinline]] void sloped_line(const Driver& d, int x1, int y1, int x2, int y2) {
  sloped_line_in_line<Op, true>(d, x1, y1, x2, y2);
}

// An end off the screen: exactly the pixels of the whole line that land on it.
// Horizontal and vertical lines are cut to the screen and drawn as runs; the others are
// walked over the on-screen part of their major axis only.
template <class Op>
void cut_to_screen(const Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const raster::Blitter<Op> b(d);
  if (y1 == y2) {
    if (static_cast<std::uint16_t>(y1) > kLastAddressableRow) return;
    std::int32_t lo = x1 < x2 ? x1 : x2;
    std::int32_t hi = x1 < x2 ? x2 : x1;
    if (hi < 0 || lo > raster::kLastColumn) return;
    b.horizontal_run(lo < 0 ? 0 : lo, y1, hi > raster::kLastColumn ? raster::kLastColumn : hi);
    return;
  }
  if (x1 == x2) {
    if (static_cast<std::uint16_t>(x1) > raster::kLastColumn) return;
    std::int32_t lo = y1 < y2 ? y1 : y2;
    std::int32_t hi = y1 < y2 ? y2 : y1;
    if (hi < 0 || lo > kLastAddressableRow) return;
    b.vertical_run(x1, lo < 0 ? 0 : lo, hi > kLastAddressableRow ? kLastAddressableRow : hi);
    return;
  }
  bool x_is_major = false;
  const MajorMinorLine l = major_minor(x1, y1, x2, y2, false, x_is_major);
  if (x_is_major) {
    walk_on_screen(l, raster::kLastColumn, kLastAddressableRow,
                   [&](std::int32_t a, std::int32_t m, std::int32_t) { b.pixel(a, m); });
  } else {
    walk_on_screen(l, kLastAddressableRow, raster::kLastColumn,
                   [&](std::int32_t a, std::int32_t m, std::int32_t) { b.pixel(m, a); });
  }
}

// The same out of line, for the host's world line: in line there, its registers and
// stack were set up for every line on the screen too.
template <class Op>
[[gnu::noinline]] void cut_to_screen_call(const Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                          std::int16_t y2) {
  cut_to_screen<Op>(d, x1, y1, x2, y2);
}

// A span already on the screen, x1 <= x2: the horizontal run without the tests.
template <class Op>
void span(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y) {
  raster::Blitter<Op>(d).horizontal_run(x1, y, x2);
}

// screen_line: horizontal, vertical, then the sloped walk. Horizontal and vertical
// lines may come in either order of their ends. An end off the screen is the rare
// case, which keeps the four tests as one compare and branch each. In line in the
// host's world line, for both modes.
template <class Op>
[[gnu::always_inline]] inline void screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                               std::int16_t y2) {
  const int a1 = x1, b1 = y1, a2 = x2, b2 = y2;
  if (__builtin_expect(!ends_addressable(x1, y1, x2, y2), 0)) {
    if constexpr (platform::kRoomForFastPaths) return cut_to_screen_call<Op>(d, x1, y1, x2, y2);
    else return cut_to_screen<Op>(d, x1, y1, x2, y2);
  }
  const raster::Blitter<Op> b(d);
  if (b1 == b2) return a1 <= a2 ? b.horizontal_run(a1, b1, a2) : b.horizontal_run(a2, b1, a1);
  if (a1 == a2) return b1 <= b2 ? b.vertical_run(a1, b1, b2) : b.vertical_run(a1, b2, b1);
  if constexpr (platform::kRoomForFastPaths) sloped_line_in_line<Op, false>(d, a1, b1, a2, b2);
  else sloped_line<Op>(d, a1, b1, a2, b2);
}

}  // namespace doz::lines::paths
