// Stroke text not yet built: the operations accept their arguments and draw nothing.
#include "text/stroke_text.h"

namespace doz::text {

void stroke_text(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_rel(Driver&, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_z(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}
void stroke_text_z_rel(Driver&, std::uint16_t, platform::Far, std::int16_t, std::int16_t, std::int16_t) {}

}  // namespace doz::text
