// Bitmap-font text at a world point: the four operations of the table and the drawing
// step they share with stroke text's size-1 fallback (cell placement, the whole-string
// rejection and the per-character skip and stop rules).
#include <doz/text/bitmap_text.h>

#include <array>

#include <doz/data/text_mode.h>
#include "state/mapping.h"
#include "text/text_buffer.h"

namespace doz::text {

namespace {

constexpr std::int32_t kCellWidth = 8;   // [pixels] advance of every character
constexpr std::int32_t kCellHeight = 8;  // [pixels] rows y - 7 to y

state::Point moved(const Driver& d, std::int16_t dx, std::int16_t dy) {
  return {static_cast<std::int16_t>(d.state.current.x + dx), static_cast<std::int16_t>(d.state.current.y + dy)};
}

const std::uint8_t* text_buffer_characters(const Driver& d) { return d.text.buffer.data() + 1; }

}  // namespace

void draw_bitmap_string(Driver& d, const std::uint8_t* chars, std::uint8_t count, std::int16_t x, std::int16_t y) {
  if (d.state.zoom != 1 || count == 0) return;
  // World comparisons are made in 32 bits, so that a string near the end of the 16-bit
  // range is clipped where it lies instead of wrapping round to the other side.
  const state::ClipWindow& w = d.state.window;
  const std::int32_t x0 = x;
  const std::int32_t y0 = y;
  if (x0 + kCellWidth * count < w.xmin || x0 > w.xmax || y0 > w.ymax || y0 - (kCellHeight - 1) < w.ymin) return;

  const std::int16_t row = state::map_row(d, y);
  const auto draw_char = d.text_mode->draw_char;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t xi = x0 + kCellWidth * i;
    if (xi < w.xmin) continue;
    if (xi + kCellWidth > w.xmax) break;
    draw_char(d, chars[i], state::map_column(d, static_cast<std::int16_t>(xi)), row);
  }
}

void draw_bitmap_counted(Driver& d, platform::Far text, std::int16_t x, std::int16_t y) {
  if (d.state.zoom != 1) return;
  const platform::Memory& memory = d.pc->memory();
  const std::uint8_t count = memory.read8(text);
  std::array<std::uint8_t, 255> chars;
  for (std::uint16_t i = 0; i < count; ++i) chars[i] = memory.read8(text.plus(static_cast<std::uint16_t>(1 + i)));
  draw_bitmap_string(d, chars.data(), count, x, y);
}

void bitmap_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y) {
  d.state.current = {x, y};
  draw_bitmap_counted(d, text, x, y);
}

void bitmap_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy) {
  d.state.current = moved(d, dx, dy);
  draw_bitmap_counted(d, text, d.state.current.x, d.state.current.y);
}

void bitmap_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y) {
  d.state.current = {x, y};
  if (d.state.zoom != 1) return;
  copy_to_text_buffer(d, limit, text);
  draw_bitmap_string(d, text_buffer_characters(d), d.text.buffer[0], x, y);
}

void bitmap_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx, std::int16_t dy) {
  d.state.current = moved(d, dx, dy);
  if (d.state.zoom != 1) return;
  copy_to_text_buffer(d, limit, text);
  draw_bitmap_string(d, text_buffer_characters(d), d.text.buffer[0], d.state.current.x, d.state.current.y);
}

}  // namespace doz::text
