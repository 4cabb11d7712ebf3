// World-to-screen mapping: a world offset from the window's corner divided by the zoom
// factor (one zoom-table lookup, none at zoom 1), plus the screen offset.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::state {

// v / ZoomFactor for a world offset v >= 0 (read as unsigned). At zoom 1 the table is
// not read. Without a table the offset maps as itself; beyond the table's block the
// quotient is computed, so no lookup reads past the block.
std::uint16_t zoom_lookup(const Driver& d, std::uint16_t v);

inline std::uint16_t zoom_map(const Driver& d, std::uint16_t v) {
  return d.state.zoom == 1 ? v : zoom_lookup(d, v);
}

// Screen column and row of a world point inside the clip window.
inline std::int16_t map_column(const Driver& d, std::int16_t world_x) {
  auto v = static_cast<std::uint16_t>(world_x - d.state.window.xmin);
  return static_cast<std::int16_t>(zoom_map(d, v) + d.state.offset.x);
}
inline std::int16_t map_row(const Driver& d, std::int16_t world_y) {
  auto v = static_cast<std::uint16_t>(world_y - d.state.window.ymin);
  return static_cast<std::int16_t>(zoom_map(d, v) + d.state.offset.y);
}

// The zoom factor as a divisor: 0, outside the data model, divides as 1.
inline std::uint16_t zoom_divisor(const Driver& d) { return d.state.zoom == 0 ? 1 : d.state.zoom; }

}  // namespace doz::state
