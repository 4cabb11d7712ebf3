// The setting most line tests draw in: window (0, 0)-(100, 100), zoom 1, offset (0, 0).
#pragma once
#include <cstdint>

#include <doz/state/state_ops.h>
#include "support/rig.h"

namespace doz::testing {

inline Rig small_window(std::uint16_t max_zoom = 1) {
  Rig rig(with_zoom(max_zoom));
  state::set_clip_window(rig.d(), 0, 0, 100, 100);
  return rig;
}

}  // namespace doz::testing
