// Dashed lines in world units: styled_line and styled_line_rel.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::lines {

void styled_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void styled_line_rel(Driver& d, std::int16_t dx, std::int16_t dy);

}  // namespace doz::lines
