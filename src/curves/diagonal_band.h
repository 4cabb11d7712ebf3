// diagonal_band: the body of a filled diagonal thick segment, a band of parallel world
// lines, one per diagonal. Called by thick_segment_odd.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// The band about the diagonal segment (x1, y1)-(x2, y2), world units, from its offset
// copies at -(ox, oy) and +(ox, oy) in to the segment itself. Each line is drawn as line
// would draw it; CurrentPoint is left to the caller.
void diagonal_band(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int32_t ox, std::int32_t oy);

}  // namespace doz::curves
