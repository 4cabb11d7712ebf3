// styled_screen_line as a template on the combining step: the midpoint walk of
// screen_line with each pixel's bit ANDed with the DashPattern entry of its step.
// Instantiated for OR and XOR in line_mode.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include <doz/data/driver.h>
#include "lines/line_walk.h"
#include "lines/midpoint.h"
#include "raster/blitter.h"

namespace doz::lines {

// Two pixels drawn, two skipped, starting with drawn; indexed by step modulo 4.
inline constexpr std::array<std::uint8_t, 4> DashPattern = {0xFF, 0xFF, 0x00, 0x00};

namespace paths {

// The dashed walk of n major steps from the pen's pixel: the major coordinate moves by
// `step_major` every step, the minor by `step_minor` where the stepper says so.
template <class Pen, class Major, class Minor>
[[gnu::always_inline]] inline void dashed_walk(Pen pen, MidpointStep step, int n, Major step_major,
                                               Minor step_minor) {
  unsigned phase = 0;
  for (;;) {
    pen.plot(DashPattern[phase]);
    phase = (phase + 1) & 3;
    if (n-- == 0) return;
    step_major(pen);
    if (step.next()) step_minor(pen);
  }
}

// Screen pixels, two distinct ends in either order. Exact diagonals walk as shallow
// lines; the pattern restarts at the left (shallow) or top (steep) end. A skipped pixel
// is still written, with a zero mask, which changes nothing.
template <class Op>
void styled_screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  const raster::Blitter<Op> b(d);
  if (!ends_addressable(x1, y1, x2, y2)) {
    // An end off the screen: the on-screen pixels of the whole line, each with the
    // phase it has on the whole line.
    bool x_is_major = false;
    const MajorMinorLine l = major_minor(x1, y1, x2, y2, true, x_is_major);
    if (x_is_major) {
      walk_on_screen(l, raster::kLastColumn, kLastAddressableRow, [&](std::int32_t a, std::int32_t m, std::int32_t i) {
        b.shallow_pen(a, m).plot(DashPattern[i & 3]);
      });
    } else {
      walk_on_screen(l, kLastAddressableRow, raster::kLastColumn, [&](std::int32_t a, std::int32_t m, std::int32_t i) {
        b.steep_pen(m, a).plot(DashPattern[i & 3]);
      });
    }
    return;
  }

  int ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
  const int dx = ax2 >= ax1 ? ax2 - ax1 : ax1 - ax2;
  const int dy = ay2 >= ay1 ? ay2 - ay1 : ay1 - ay2;
  if (dx >= dy) {
    if (ax1 > ax2) {
      std::swap(ax1, ax2);
      std::swap(ay1, ay2);
    }
    const int s = ay1 <= ay2 ? 1 : -1;
    dashed_walk(b.shallow_pen(ax1, ay1), MidpointStep(dx, dy), dx, [](auto& pen) { pen.step_column(1); },
                [s](auto& pen) { pen.step_row(s); });
    return;
  }
  if (ay1 > ay2) {
    std::swap(ax1, ax2);
    std::swap(ay1, ay2);
  }
  const int s = ax1 <= ax2 ? 1 : -1;
  dashed_walk(b.steep_pen(ax1, ay1), MidpointStep(dy, dx), dy, [](auto& pen) { pen.step_row(1); },
              [s](auto& pen) { pen.step_column(s); });
}

}  // namespace paths
}  // namespace doz::lines
