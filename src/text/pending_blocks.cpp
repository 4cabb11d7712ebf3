// Bitmap blocks not yet built: the operation accepts its arguments and draws nothing.
#include "text/bitmap_blocks.h"
#include "text/mode_ops.h"

namespace doz::text {

void blit_block_or(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void blit_block_xor(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}

void draw_bitmap_rel(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                     std::int16_t, std::int16_t, std::uint16_t) {}

}  // namespace doz::text
