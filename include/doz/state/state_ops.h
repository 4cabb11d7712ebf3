// The operations that set and query the drawing state, and the one-level save slot.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::state {

void get_screen_extent(Driver& d, platform::Far column, platform::Far row);
std::uint8_t get_colour(const Driver& d);
void set_colour(Driver& d, std::uint16_t index);
std::uint16_t get_zoom(const Driver& d);
void set_zoom(Driver& d, std::uint16_t zoom);
void set_clip_window(Driver& d, std::int16_t xmin, std::int16_t ymin, std::int16_t xmax,
                     std::int16_t ymax);
void set_screen_offset(Driver& d, std::int16_t x, std::int16_t y);
void push_state(Driver& d);
void pop_state(Driver& d);

}  // namespace doz::state
