// Text operations not yet built: they accept their arguments and draw nothing.
#include "text/banner.h"
#include "text/bitmap_font.h"
#include "text/bitmap_text.h"
#include "text/stroke_font.h"
#include "text/stroke_text.h"
#include "text/text_mode.h"

namespace doz::text {

namespace {
void no_char(Driver&, std::uint8_t, std::int16_t, std::int16_t) {}
void no_block(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
}  // namespace

const ModeOps kOrModeOps{no_char, no_block};
const ModeOps kXorModeOps{no_char, no_block};

void bitmap_text(Driver&, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_rel(Driver&, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_z(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t) {}
void bitmap_text_z_rel(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t) {}
void stroke_text(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_rel(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_z(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_z_rel(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void draw_banner(Driver&) {}

}  // namespace doz::text
