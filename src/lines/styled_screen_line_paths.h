// styled_screen_line as a template on the combining step: the midpoint loops of
// screen_line with each pixel's bit ANDed with the DashPattern entry of its step.
// Instantiated for OR and XOR in line_mode.cpp.
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include <doz/data/driver.h>
#include "lines/line_walk.h"
#include "raster/frame_buffer.h"

namespace doz::lines {

// Two pixels drawn, two skipped, starting with drawn; indexed by step modulo 4.
inline constexpr std::array<std::uint8_t, 4> DashPattern = {0xFF, 0xFF, 0x00, 0x00};

namespace paths {

// Screen pixels, two distinct ends in either order. Exact diagonals go through the
// x-major loop; the pattern restarts at the left (x-major) or top (y-major) end. A
// skipped pixel is still written, with a zero mask, which changes nothing.
template <class Op>
void styled_screen_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  using raster::BitMasks;
  using raster::byte_address;
  platform::DisplayByte* fb = d.fb;
  if (!ends_addressable(x1, y1, x2, y2)) {
    // An end off the screen: the on-screen pixels of the whole line, each with the
    // phase it has on the whole line.
    bool x_is_major = false;
    const MajorMinorLine l = major_minor(x1, y1, x2, y2, true, x_is_major);
    auto plot = [fb](std::int32_t column, std::int32_t row, std::int32_t step) {
      const auto mask = static_cast<std::uint8_t>(BitMasks[column & 7] & DashPattern[step & 3]);
      Op::apply(fb[byte_address(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row))], mask);
    };
    if (x_is_major) {
      walk_on_screen(l, raster::kLastColumn, kLastAddressableRow,
                     [&](std::int32_t a, std::int32_t b, std::int32_t i) { plot(a, b, i); });
    } else {
      walk_on_screen(l, kLastAddressableRow, raster::kLastColumn,
                     [&](std::int32_t a, std::int32_t b, std::int32_t i) { plot(b, a, i); });
    }
    return;
  }

  int ax1 = x1, ay1 = y1, ax2 = x2, ay2 = y2;
  const int dx = ax2 >= ax1 ? ax2 - ax1 : ax1 - ax2;
  const int dy = ay2 >= ay1 ? ay2 - ay1 : ay1 - ay2;
  unsigned phase = 0;
  if (dx >= dy) {
    if (ax1 > ax2) {
      std::swap(ax1, ax2);
      std::swap(ay1, ay2);
    }
    const int s = ay1 <= ay2 ? 1 : -1;
    int dv = 2 * dy - dx;
    int x = ax1;
    int y = ay1;
    for (;;) {
      const auto mask = static_cast<std::uint8_t>(BitMasks[x & 7] & DashPattern[phase]);
      phase = (phase + 1) & 3;
      Op::apply(fb[byte_address(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))], mask);
      if (x >= ax2) return;
      ++x;
      if (dv > 0) {
        y += s;
        dv += 2 * dy - 2 * dx;
      } else {
        dv += 2 * dy;
      }
    }
  }
  if (ay1 > ay2) {
    std::swap(ax1, ax2);
    std::swap(ay1, ay2);
  }
  const int s = ax1 <= ax2 ? 1 : -1;
  int dv = 2 * dx - dy;
  int x = ax1;
  int y = ay1;
  for (;;) {
    const auto mask = static_cast<std::uint8_t>(BitMasks[x & 7] & DashPattern[phase]);
    phase = (phase + 1) & 3;
    Op::apply(fb[byte_address(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))], mask);
    if (y >= ay2) return;
    ++y;
    if (dv > 0) {
      x += s;
      dv += 2 * dx - 2 * dy;
    } else {
      dv += 2 * dx;
    }
  }
}

}  // namespace paths
}  // namespace doz::lines
