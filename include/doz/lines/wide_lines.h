// Three-pixel-wide lines in world units, and the operation that takes three words and
// does nothing.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::lines {

void wide_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void wide_line_rel(Driver& d, std::int16_t dx, std::int16_t dy);
void no_op3(Driver& d, std::uint16_t a, std::uint16_t b, std::uint16_t c);

}  // namespace doz::lines
