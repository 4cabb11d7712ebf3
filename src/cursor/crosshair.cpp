// The crosshair: a vertical and a horizontal invert_rect bar. The centre pixel belongs
// to both and is inverted twice, which leaves the one-pixel gap at the centre.
#include "cursor/crosshair.h"

#include <algorithm>
#include <limits>

#include <doz/raster/rectangles.h>

namespace doz::cursor {

namespace {

// A bar end at the 16-bit edge of the world stays there instead of wrapping round, so
// a crosshair near that edge keeps both bars.
std::int16_t bar_end(std::int16_t centre, std::int32_t delta) {
  const std::int32_t v = std::clamp<std::int32_t>(std::int32_t{centre} + delta, std::numeric_limits<std::int16_t>::min(),
                                                  std::numeric_limits<std::int16_t>::max());
  return static_cast<std::int16_t>(v);
}

}  // namespace

void draw_crosshair(Driver& d, std::int16_t x, std::int16_t y, std::int16_t size) {
  if (size == 0) return;
  raster::invert_rect(d, x, bar_end(y, -size), x, bar_end(y, size));
  raster::invert_rect(d, bar_end(x, -size), y, bar_end(x, size), y);
}

}  // namespace doz::cursor
