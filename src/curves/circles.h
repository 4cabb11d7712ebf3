// Circles and obrounds as outlines or filled, and lists of single points.
#pragma once
#include <cstdint>

#include "driver/driver.h"
#include "platform/far.h"

namespace doz::curves {

void obround(Driver& d, std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b,
             std::uint16_t filled);
void obround_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t a, std::int16_t b,
                 std::uint16_t filled);
void plot_points(Driver& d, std::int16_t n, platform::Far points);

}  // namespace doz::curves
