// The dot grid over the clip window.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::lines {

void dot_grid(Driver& d, std::int16_t spacing);
void dot_grid_offset(Driver& d, std::int16_t spacing, std::int16_t ox, std::int16_t oy);

}  // namespace doz::lines
