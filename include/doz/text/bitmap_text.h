// Text in the 8 x 8 bitmap font: counted and zero-terminated strings, absolute and
// relative forms, and the drawing step that stroke text's size-1 fallback shares.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

// The four operations: each sets the CurrentPoint (to (x, y), or moves it by (dx, dy))
// and, at ZoomFactor 1 only, draws the string with its first cell's bottom-left corner
// there. The zero-terminated forms copy their string into the TextBuffer first.
void bitmap_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y);
void bitmap_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy);
void bitmap_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y);
void bitmap_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx,
                       std::int16_t dy);

// World units. Draws `count` characters with the bottom-left corner of the first cell
// at (x, y), at ZoomFactor 1 only: nothing when the string lies wholly left, right,
// above or below the window or its cells would cross ymin or ymax; otherwise cells left
// of xmin are skipped and drawing stops at the first cell reaching xmax. Every cell
// advances 8 columns. Leaves the CurrentPoint alone.
void draw_bitmap_string(Driver& d, const std::uint8_t* chars, std::uint8_t count, std::int16_t x, std::int16_t y);

// The same for a CountedString in host memory (reads wrap within its segment).
void draw_bitmap_counted(Driver& d, platform::Far text, std::int16_t x, std::int16_t y);

}  // namespace doz::text
