// Filled thick arcs: thick_arc of the table, a ring sector within one half of the
// circle, filled row by row through the SpanTable.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

void thick_arc(Driver& d, std::int16_t xc, std::int16_t yc, std::int16_t xs, std::int16_t ys,
               std::int16_t xe, std::int16_t ye, std::int16_t r, std::int16_t w);

// sqrt(n + 1/4) rounded down, for 0 <= n <= 2^31: the k >= 1 with k(k - 1) <= n <
// k(k + 1). Newton's method from a power-of-two estimate, at most 14 steps.
std::int32_t arc_sqrt(std::uint32_t n);

// HalfPlane: which half of the circle, by the x offsets of the start and end points;
// None when they lie strictly on opposite sides.
enum class HalfPlane : std::uint8_t { Right, Left, None };
HalfPlane choose_half_plane(std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey);

}  // namespace doz::curves
