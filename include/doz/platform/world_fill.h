// The routine behind fill_rect in the OR write mode (src/state/raster_mode_ops.cpp): on
// the host the general world rectangle; the real image brings a hand-written one.
#pragma once

namespace doz::platform {

template <class F>
constexpr F* or_world_rect(F* general) {
  return general;
}

}  // namespace doz::platform
