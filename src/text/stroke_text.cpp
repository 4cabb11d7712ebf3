// Stroke text: the alternate-index command, the hand-over to the bitmap font at size 1
// and zoom 1, and the stroke path that scales each glyph's pen steps and draws them
// with line_rel. Called by the four stroke-text operations of the table.
#include <doz/text/stroke_text.h>

#include <array>

#include <doz/lines/world_lines.h>
#include <doz/text/bitmap_text.h>
#include "text/stroke_font.h"
#include "text/text_buffer.h"

namespace doz::text {

namespace {

constexpr std::uint8_t kCommandByte = 0xFF;   // after a count of 0: the alternate-index command
constexpr std::uint8_t kOverbarBit = 0x80;
constexpr std::uint8_t kGlyphBits = 0x7F;
constexpr std::uint8_t kAlternateCodes = 0x20;   // codes the alternate index covers
constexpr std::uint8_t kLastStrokedAlone = 0x20;  // a lone character up to here is stroked at size 1

// World coordinates wrap at 16 bits.
std::int16_t wrap16(std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }

// A CountedString's count byte and characters, copied out of host memory.
struct Counted {
  std::uint8_t count = 0;
  std::array<std::uint8_t, 255> chars;
};

// Reads wrap within the string's segment, as the host's far pointer does.
void read_counted(const Driver& d, platform::Far text, Counted& out) {
  const platform::Memory& memory = d.pc->memory();
  out.count = memory.read8(text);
  for (std::uint16_t i = 0; i < out.count; ++i)
    out.chars[i] = memory.read8(text.plus(static_cast<std::uint16_t>(1 + i)));
}

bool is_command(const Driver& d, platform::Far text) {
  const platform::Memory& memory = d.pc->memory();
  return memory.read8(text) == 0 && memory.read8(text.plus(1)) == kCommandByte;
}

// Size 1 at zoom 1 is the bitmap font's, except a lone space or control character.
bool goes_to_bitmap(const Driver& d, const std::uint8_t* chars, std::uint8_t count, std::int16_t size) {
  if (size != 1 || d.state.zoom != 1) return false;
  return !(count == 1 && chars[0] <= kLastStrokedAlone);
}

// The bitmap text of the hand-over at the point the CurrentPoint already holds.
void draw_as_bitmap(Driver& d, const std::uint8_t* chars, std::uint8_t count) {
  draw_bitmap_string(d, chars, count, d.state.current.x, d.state.current.y);
  d.text.alternate_glyph = 0;
}

// The eight-unit bar 8 units above the reference point; the pen comes back after it.
void draw_overbar(Driver& d, std::int32_t scale) {
  const state::Point at = d.state.current;
  lines::move_rel(d, 0, wrap16(-8 * scale));
  lines::line_rel(d, wrap16(8 * scale), 0);
  lines::move_to(d, at.x, at.y);
}

// The glyph of a code's low seven bits; the alternate flag is used up by the first
// character it meets.
std::uint16_t glyph_start(Driver& d, std::uint8_t glyph) {
  if (d.text.alternate_glyph == 1) {
    d.text.alternate_glyph = 0;
    if (glyph < kAlternateCodes) return StrokeAlternateIndex[glyph];
  }
  return StrokeMainIndex[glyph];
}

// Pen steps scaled by `scale` font-to-world units, pen-down ones drawn with line_rel.
// The font's data ends every glyph with a 0 word.
void draw_glyph(Driver& d, std::uint16_t start, std::int32_t scale) {
  for (const std::uint16_t* word = &StrokeGlyphData[start]; *word != 0; ++word) {
    const StrokeStep step = decode_stroke_step(*word);
    const std::int16_t dx = wrap16(step.dx * scale);
    const std::int16_t dy = wrap16(step.dy * scale);
    if (step.pen_down)
      lines::line_rel(d, dx, dy);
    else
      lines::move_rel(d, dx, dy);
  }
}

// From the CurrentPoint: each character where the last left the pen, or in a column
// when size is negative; the CurrentPoint comes back to the start.
void draw_strokes(Driver& d, const std::uint8_t* chars, std::uint8_t count, std::int16_t size) {
  const state::Point start = d.state.current;
  if (count != 0 && size != 0) {
    const std::int32_t scale = size < 0 ? -std::int32_t{size} : std::int32_t{size};
    // From the end of one glyph to the start of the next: nothing along a line; back
    // eight units and down ten for a column.
    const std::int16_t step_x = size < 0 ? wrap16(-8 * scale) : std::int16_t{0};
    const std::int16_t step_y = size < 0 ? wrap16(10 * scale) : std::int16_t{0};
    lines::move_rel(d, wrap16(-std::int32_t{step_x}), wrap16(-std::int32_t{step_y}));
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint8_t code = chars[i];
      lines::move_rel(d, step_x, step_y);
      if ((code & kOverbarBit) != 0) draw_overbar(d, scale);
      draw_glyph(d, glyph_start(d, static_cast<std::uint8_t>(code & kGlyphBits)), scale);
    }
  }
  lines::move_to(d, start.x, start.y);
  d.text.alternate_glyph = 0;
}

// Everything after the command step: the hand-over or the strokes, from the
// CurrentPoint, which the caller has placed.
void draw_text(Driver& d, const std::uint8_t* chars, std::uint8_t count, std::int16_t size) {
  if (goes_to_bitmap(d, chars, count, size))
    draw_as_bitmap(d, chars, count);
  else
    draw_strokes(d, chars, count, size);
}

const std::uint8_t* text_buffer_chars(const Driver& d) { return d.text.buffer.data() + 1; }

}  // namespace

void stroke_text(Driver& d, platform::Far text, std::int16_t x, std::int16_t y, std::int16_t size) {
  if (is_command(d, text)) {
    d.text.alternate_glyph = 1;
    return;
  }
  Counted s;
  read_counted(d, text, s);
  lines::move_to(d, x, y);
  draw_text(d, s.chars.data(), s.count, size);
}

void stroke_text_rel(Driver& d, platform::Far text, std::int16_t dx, std::int16_t dy, std::int16_t size) {
  Counted s;
  read_counted(d, text, s);
  lines::move_rel(d, dx, dy);
  draw_text(d, s.chars.data(), s.count, size);
}

void stroke_text_z(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t x, std::int16_t y,
                   std::int16_t size) {
  lines::move_to(d, x, y);
  copy_to_text_buffer(d, limit, text);
  draw_text(d, text_buffer_chars(d), d.text.buffer[0], size);
}

void stroke_text_z_rel(Driver& d, std::uint16_t limit, platform::Far text, std::int16_t dx,
                       std::int16_t dy, std::int16_t size) {
  lines::move_rel(d, dx, dy);
  copy_to_text_buffer(d, limit, text);
  draw_text(d, text_buffer_chars(d), d.text.buffer[0], size);
}

}  // namespace doz::text
