// The routine behind fill_rect in the OR write mode (src/state/raster_mode_ops.cpp) in the
// real image: one row at zoom 1 on the screen, the commonest rectangle, written by hand
// (dos16/world_fill.cpp); everything else goes on to the general world rectangle.
#pragma once
#include <cstdint>

namespace doz {
struct Driver;
}

extern "C" void doz_or_world_rect(doz::Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

namespace doz::platform {

template <class F>
constexpr F* or_world_rect(F*) {
  return doz_or_world_rect;
}

}  // namespace doz::platform
