// Filled thick arcs.
#pragma once
#include <cstdint>

#include "driver/driver.h"

namespace doz::curves {

// Fills from radius r to r + (w | 1) - 1; ends on opposite sides of xc draw nothing.
void thick_arc(Driver& d, std::int16_t xc, std::int16_t yc, std::int16_t xs, std::int16_t ys,
               std::int16_t xe, std::int16_t ye, std::int16_t r, std::int16_t w);

}  // namespace doz::curves
