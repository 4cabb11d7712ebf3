// The world offsets the zoom table maps at the current zoom factor: the part set_zoom
// builds, no more than the table's block holds. Read by the cursor and bitmap blocks,
// which must not trust entries beyond it.
#pragma once
#include <algorithm>
#include <cstdint>

#include <doz/data/driver.h>
#include "raster/frame_buffer.h"
#include "state/mapping.h"

namespace doz::state {

// 720 x Z entries, or for Z of 46 and more the largest multiple of Z not above 32767;
// 0 without a table.
inline std::int32_t zoom_span(const Driver& d) {
  if (d.state.zoom_table == 0) return 0;
  const std::int32_t z = zoom_divisor(d);
  const std::int32_t quotients = z * raster::kRowWidth <= 32767 ? raster::kRowWidth : 32767 / z;
  return std::min<std::int32_t>(quotients * z, d.state.zoom_table_entries);
}

}  // namespace doz::state
