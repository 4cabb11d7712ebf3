// The cursor: an arrow drawn with save-under, or a crosshair of two inverted bars.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::cursor {

void set_cursor(Driver& d, std::uint16_t show, std::int16_t x, std::int16_t y);
void set_cursor_shape(Driver& d, std::uint16_t kind, std::int16_t size);

}  // namespace doz::cursor
