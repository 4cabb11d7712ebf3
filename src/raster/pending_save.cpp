// Screen save, restore and capture not yet built: they accept their arguments and do
// nothing.
#include "raster/screen_save.h"

namespace doz::raster {

void save_rect(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void restore_rect(Driver&) {}
void capture_rows(Driver&, std::uint16_t, std::uint16_t, platform::Far) {}

}  // namespace doz::raster
