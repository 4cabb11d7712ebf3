// The zoom-table lookup behind the world-to-screen mapping.
#include "state/mapping.h"

namespace doz::state {

std::uint16_t zoom_lookup(const Driver& d, std::uint16_t v) {
  if (d.state.zoom_table == 0) return v;
  if (v >= d.state.zoom_table_entries) return static_cast<std::uint16_t>(v / zoom_divisor(d));
  return d.pc->memory().read16((std::uint32_t{d.state.zoom_table} << 4) + 2u * v);
}

}  // namespace doz::state
