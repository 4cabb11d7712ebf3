// set_cursor and set_cursor_shape: the cursor always passes through hidden, so at most
// one image is on the screen. Called from the operation table.
#include <doz/cursor/cursor.h>

#include "cursor/arrow.h"
#include "cursor/crosshair.h"

namespace doz::cursor {

void set_cursor(Driver& d, std::uint16_t show, std::int16_t x, std::int16_t y) {
  CursorState& c = d.cursor;
  const bool shown = (show & 0xFF) != 0;
  if (c.kind != 0) {
    if (c.visible != 0) {
      draw_crosshair(d, c.cross_x, c.cross_y, c.size);
      c.visible = 0;
    }
    if (shown) {
      c.cross_x = x;
      c.cross_y = y;
      draw_crosshair(d, x, y, c.size);
      c.visible = 1;
    }
    return;
  }
  if (c.visible != 0) {
    remove_arrow(d);
    c.visible = 0;
  }
  if (shown && draw_arrow(d, x, y)) c.visible = 1;
}

void set_cursor_shape(Driver& d, std::uint16_t kind, std::int16_t size) {
  set_cursor(d, 0, 0, 0);
  d.cursor.kind = static_cast<std::uint8_t>(kind);
  d.cursor.size = size;
}

}  // namespace doz::cursor
