// Text in the scalable stroke font with its symbols: counted and zero-terminated
// strings, absolute and relative forms.
#pragma once
#include <cstdint>

#include "driver/driver.h"
#include "platform/far.h"

namespace doz::text {

void stroke_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y, std::int16_t size);
void stroke_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy, std::int16_t size);
void stroke_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y,
                   std::int16_t size);
void stroke_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx,
                       std::int16_t dy, std::int16_t size);

}  // namespace doz::text
