// The zoom factor that the world-to-screen mapping really applies, for the curve
// routines that scale pixel counts back to world units or map points off the window.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include "state/mapping.h"

namespace doz::curves {

// 1 at zoom 1, and also when no ZoomTable exists: the mapping then takes offsets as
// they are, and the curves follow it rather than leave gaps between rows.
inline std::int32_t effective_zoom(const Driver& d) {
  return d.state.zoom == 1 || d.state.zoom_table == 0 ? 1 : state::zoom_divisor(d);
}

}  // namespace doz::curves
