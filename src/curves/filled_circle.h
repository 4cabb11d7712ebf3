// filled_circle: a disc about a world centre, one world line per pixel row.
// Called by obround (filled circles) and thick_segment (rounded ends).
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// World units. Sets CurrentPoint to the centre; a radius of 0 or below draws nothing.
void filled_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r);

}  // namespace doz::curves
