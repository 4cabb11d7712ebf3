// The zoom-table lookup behind the world-to-screen mapping.
#include "state/mapping.h"

namespace doz::state {

std::uint16_t zoom_lookup(const Driver& d, std::uint16_t v) { return zoom_entry(d, v); }

}  // namespace doz::state
