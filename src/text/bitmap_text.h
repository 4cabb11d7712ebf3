// Text in the 8 x 8 bitmap font: counted and zero-terminated strings, absolute and
// relative forms.
#pragma once
#include <cstdint>

#include "driver/driver.h"
#include "platform/far.h"

namespace doz::text {

void bitmap_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y);
void bitmap_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy);
void bitmap_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y);
void bitmap_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx,
                       std::int16_t dy);

}  // namespace doz::text
