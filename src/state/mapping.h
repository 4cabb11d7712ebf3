// World-to-screen mapping: a world offset from the window's corner divided by the zoom
// factor (one zoom-table lookup, none at zoom 1), plus the screen offset.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::state {

// The zoom factor as a divisor: 0, outside the data model, divides as 1.
inline std::uint16_t zoom_divisor(const Driver& d) { return d.state.zoom == 0 ? 1 : d.state.zoom; }

// v / ZoomFactor for a world offset v >= 0 (read as unsigned). At zoom 1 the table is
// not read. Without a table the offset maps as itself; beyond the table's block the
// quotient is computed, so no lookup reads past the block.
std::uint16_t zoom_lookup(const Driver& d, std::uint16_t v);

// zoom_lookup's body, for the host's builds to have in line.
inline std::uint16_t zoom_entry(const Driver& d, std::uint16_t v) {
  if (d.state.zoom_table == 0) return v;
  if (v >= d.state.zoom_table_entries) return static_cast<std::uint16_t>(v / zoom_divisor(d));
  return d.pc->memory().read16((std::uint32_t{d.state.zoom_table} << 4) + 2u * v);
}

// The real image calls zoom_lookup, whose code it holds once.
inline std::uint16_t zoom_map(const Driver& d, std::uint16_t v) {
  if (d.state.zoom == 1) return v;
  if constexpr (platform::kRoomForFastPaths) return zoom_entry(d, v);
  return zoom_lookup(d, v);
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

}  // namespace doz::state
