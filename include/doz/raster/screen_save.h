// Saving one screen rectangle into the work buffer and restoring it, and copying
// screen rows out to the work buffer for the host (capture_rows).
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::raster {

void save_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void restore_rect(Driver& d);
void capture_rows(Driver& d, std::uint16_t first, std::uint16_t count, platform::Far descriptor);

}  // namespace doz::raster
