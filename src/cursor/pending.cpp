// Cursor operations not yet built: they accept their arguments and draw nothing.
#include "cursor/cursor.h"

namespace doz::cursor {

void set_cursor(Driver&, std::uint16_t, std::int16_t, std::int16_t) {}
void set_cursor_shape(Driver&, std::uint16_t, std::int16_t) {}

}  // namespace doz::cursor
