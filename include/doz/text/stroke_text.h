// Text in the scalable stroke font with its symbols: counted and zero-terminated
// strings, absolute and relative forms. Called through the table of operations.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

// World units; size is font units to world units, negative for a vertical column.
// A CountedString of count 0 followed by the byte 0xFF is the command that takes the
// next stroke character below 0x20 from the alternate index. At size 1 and ZoomFactor 1
// the string goes to the bitmap font, unless it is one character of code 0x20 or below.
// Every stroke goes through line_rel, so it is clipped and zoomed like any line; the
// CurrentPoint ends at the start point.
void stroke_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y, std::int16_t size);

// As stroke_text at CurrentPoint + (dx, dy), without the command: a command string is
// an empty string here.
void stroke_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy, std::int16_t size);

// A zero-terminated string copied into the TextBuffer first (at most limit + 1 and at
// most 255 characters; a negative limit copies nothing), then drawn as stroke_text
// draws it, except that an empty copy is only an empty string, never the command.
void stroke_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y,
                   std::int16_t size);
void stroke_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx,
                       std::int16_t dy, std::int16_t size);

}  // namespace doz::text
