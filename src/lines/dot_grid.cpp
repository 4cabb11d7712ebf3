// dot_grid and dot_grid_offset: the counts of dots that fit the window and the pixel
// pitch are worked out once, then the dots are set row by row with plot_pixel_fast.
#include <doz/lines/dot_grid.h>

#include "raster/frame_buffer.h"
#include "raster/pixels.h"
#include "state/mapping.h"

namespace doz::lines {

namespace {

// Of the dots first + i * pitch, i = 0 to count - 1, the index range on [0, last]
// [pixels]; false when none lands there. pitch > 0.
bool on_screen_range(std::int32_t first, std::int32_t pitch, std::uint32_t count, std::int32_t last,
                     std::int32_t& lo, std::int32_t& hi) {
  lo = first < 0 ? (-first + pitch - 1) / pitch : 0;
  if (first + lo * pitch > last) return false;
  hi = (last - first) / pitch;
  if (hi > static_cast<std::int32_t>(count) - 1) hi = static_cast<std::int32_t>(count) - 1;
  return lo <= hi;
}

}  // namespace

void dot_grid_offset(Driver& d, std::int16_t spacing, std::int16_t ox, std::int16_t oy) {
  const auto step = static_cast<std::uint16_t>(spacing);  // world units, unsigned
  if (step == 0 || ox < 0 || oy < 0) return;               // outside the contract: nothing
  const state::ClipWindow& w = d.state.window;
  const auto width = static_cast<std::int16_t>(w.xmax - w.xmin - ox);
  if (width < 0) return;
  const auto height = static_cast<std::int16_t>(w.ymax - w.ymin - oy);
  if (height < 0) return;
  const std::uint32_t nx = static_cast<std::uint16_t>(width) / step + 1u;
  const std::uint32_t ny = static_cast<std::uint16_t>(height) / step + 1u;

  const std::uint16_t zoom = state::zoom_divisor(d);
  const std::int32_t pitch = step / zoom;  // [pixels], both axes
  const auto c0 = static_cast<std::int16_t>(static_cast<std::uint16_t>(ox) / zoom + d.state.offset.x);
  const auto r0 = static_cast<std::int16_t>(static_cast<std::uint16_t>(oy) / zoom + d.state.offset.y);

  raster::select_frame_buffer(d);
  if (pitch == 0) {
    // Every dot falls on the first one's pixel: plotting it once for an odd number of
    // dots and twice for an even one gives the same screen in either write mode.
    raster::plot_pixel_fast(d, c0, r0);
    if ((nx * ny) % 2 == 0) raster::plot_pixel_fast(d, c0, r0);
    return;
  }
  // Dots off the screen would be ignored by the plot; they are not visited at all.
  std::int32_t i_lo = 0, i_hi = 0, j_lo = 0, j_hi = 0;
  if (!on_screen_range(c0, pitch, nx, raster::kLastColumn, i_lo, i_hi)) return;
  if (!on_screen_range(r0, pitch, ny, 351, j_lo, j_hi)) return;
  const std::int32_t left = c0 + i_lo * pitch;
  for (std::int32_t row = r0 + j_lo * pitch, j = j_lo; j <= j_hi; ++j, row += pitch)
    for (std::int32_t column = left, i = i_lo; i <= i_hi; ++i, column += pitch)
      raster::plot_pixel_fast(d, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
}

void dot_grid(Driver& d, std::int16_t spacing) { dot_grid_offset(d, spacing, 0, 0); }

}  // namespace doz::lines
