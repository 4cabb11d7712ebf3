// Text operations not yet built: they accept their arguments and draw nothing.
#include "text/banner.h"
#include "text/bitmap_font.h"
#include "text/bitmap_text.h"
#include "text/mode_ops.h"

namespace doz::text {

void draw_char_or(Driver&, std::uint8_t, std::int16_t, std::int16_t) {}
void draw_char_xor(Driver&, std::uint8_t, std::int16_t, std::int16_t) {}

void bitmap_text(Driver&, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_rel(Driver&, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_z(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_z_rel(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t) {}
void draw_banner(Driver&) {}

}  // namespace doz::text
