// Bitmap blocks not yet built: the operation accepts its arguments and draws nothing.
#include "text/bitmap_blocks.h"

namespace doz::text {

void draw_bitmap_rel(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                     std::int16_t, std::int16_t, std::uint16_t) {}

}  // namespace doz::text
