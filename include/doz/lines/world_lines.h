// Solid lines in world units with the current point: line, line_rel, move_to,
// move_rel. Lines are clipped to the ClipWindow, mapped and drawn by screen_line.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::lines {

void line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void line_rel(Driver& d, std::int16_t dx, std::int16_t dy);
void move_to(Driver& d, std::int16_t x, std::int16_t y);
void move_rel(Driver& d, std::int16_t dx, std::int16_t dy);

}  // namespace doz::lines
