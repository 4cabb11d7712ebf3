// The midpoint walk of a line that reaches off the screen: only the pixels that land
// on it (columns 0-719, rows 0-351) are visited, each exactly where the full walk
// would put it. Used by screen_line and styled_screen_line when an end is off screen.
#pragma once
#include <cstdint>

#include "lines/midpoint.h"
#include "raster/frame_buffer.h"

namespace doz::lines {

using raster::kLastAddressableRow;

// Both ends inside the addressable screen: the fast paths may run unchecked.
constexpr bool ends_addressable(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  return static_cast<std::uint16_t>(x1) <= raster::kLastColumn &&
         static_cast<std::uint16_t>(x2) <= raster::kLastColumn &&
         static_cast<std::uint16_t>(y1) <= kLastAddressableRow &&
         static_cast<std::uint16_t>(y2) <= kLastAddressableRow;
}

// A line in major/minor terms, already turned so that the major coordinate grows:
// pixel i (0 to n) lies at major a1 + i and minor b1 + s * k(i), where k(i) is i * m / n
// rounded to nearest with halves rounded down (the midpoint rule: at a decision value
// of 0 the minor coordinate stays). 0 <= m <= n <= 65535.
struct MajorMinorLine {
  std::int32_t a1;
  std::int32_t b1;
  std::int32_t n;  // major extent [pixels]
  std::int32_t m;  // minor extent [pixels]
  std::int32_t s;  // minor step, +1 or -1
};

// Calls plot(a, b, i) for every pixel i of the line whose major coordinate lies in
// [0, amax] and minor coordinate in [0, bmax], in order of i. The major range is cut
// arithmetically, so at most amax + 1 steps are taken, whatever the length.
template <class Plot>
void walk_on_screen(const MajorMinorLine& l, std::int32_t amax, std::int32_t bmax, Plot plot) {
  if (l.n == 0) {  // a single pixel
    if (l.a1 >= 0 && l.a1 <= amax && l.b1 >= 0 && l.b1 <= bmax) plot(l.a1, l.b1, 0);
    return;
  }
  std::int32_t first = l.a1 < 0 ? -l.a1 : 0;
  std::int32_t last = amax - l.a1 < l.n ? amax - l.a1 : l.n;
  if (first > last) return;

  // Minor offset and decision value at pixel `first`, in closed form: i * m < 2^32.
  const auto im = static_cast<std::uint32_t>(first) * static_cast<std::uint32_t>(l.m);
  const auto n = static_cast<std::uint32_t>(l.n);
  auto k = static_cast<std::int32_t>(im / n);
  auto r = static_cast<std::int32_t>(im % n);  // i * m - n * k before rounding
  if (2 * r > l.n) {
    ++k;
    r -= l.n;
  }
  MidpointStep step = MidpointStep::resumed(l.n, l.m, 2 * r + 2 * l.m - l.n);  // 2m(i + 1) - n(2k + 1)

  std::int32_t b = l.b1 + l.s * k;
  for (std::int32_t i = first; i <= last; ++i) {
    if (b >= 0 && b <= bmax) {
      plot(l.a1 + i, b, i);
    } else if ((l.s > 0) == (b > bmax)) {
      return;  // the minor coordinate has left the screen for good
    }
    if (step.next()) b += l.s;
  }
}

// Turns the line (x1, y1)-(x2, y2) into major/minor form: x-major when |dx| > |dy|, or
// when |dx| = |dy| and `diagonals_x_major`, and then it runs from its left end; y-major
// otherwise, running from its top end. `x_major` says which it chose. The two ends
// must differ.
inline MajorMinorLine major_minor(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                                  bool diagonals_x_major, bool& x_major) {
  const std::int32_t dx = x2 >= x1 ? x2 - x1 : x1 - x2;
  const std::int32_t dy = y2 >= y1 ? y2 - y1 : y1 - y2;
  x_major = dx > dy || (dx == dy && diagonals_x_major);
  if (x_major) {
    if (x1 > x2) return {x2, y2, dx, dy, y1 >= y2 ? 1 : -1};
    return {x1, y1, dx, dy, y1 <= y2 ? 1 : -1};
  }
  if (y1 > y2) return {y2, x2, dy, dx, x1 >= x2 ? 1 : -1};
  return {y1, x1, dy, dx, x1 <= x2 ? 1 : -1};
}

}  // namespace doz::lines
