// Thick segments with square or rounded ends, outlined or filled.
#pragma once
#include <cstdint>

#include "driver/driver.h"

namespace doz::curves {

void thick_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int16_t w, std::uint16_t style);
void thick_segment_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t w,
                       std::uint16_t style);

}  // namespace doz::curves
