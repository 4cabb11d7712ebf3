// draw_char: one bitmap-font character into display memory, built once for OR and once
// for XOR. Reached through d.text_mode by bitmap text, the banner and stroke text's
// size-1 fallback.
#include <doz/data/driver.h>
#include <doz/raster/write_mode.h>
#include "raster/blitter.h"
#include "text/bitmap_font.h"
#include "text/mode_ops.h"

namespace doz::text {

namespace {

// A cell is climbed bottom up: glyph rows 0-7, one blank row, then the overbar.
constexpr int kGlyphRows = 8;
constexpr int kBarRow = 9;

// Screen pixels. Draws the glyph of `code` with the bottom-left pixel of its cell at
// (column, row), and the overbar when bit 7 is set. Callers keep the cell on screen;
// the blitter drops what lies off it, so no position writes outside display memory or
// wraps onto another row.
template <class Op>
void draw_char_with(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  const auto glyph_code = static_cast<std::uint8_t>(code & 0x7F);
  if (glyph_code < kBitmapFirstCode) return;
  const std::uint8_t* glyph = &BitmapFont[static_cast<std::size_t>(glyph_code - kBitmapFirstCode) * 8];
  std::uint8_t pattern[kBarRow + 1];
  for (int k = 0; k < kGlyphRows; ++k) pattern[k] = glyph[k];
  pattern[kGlyphRows] = 0x00;
  pattern[kBarRow] = 0xFF;

  // Cell row k lies on screen row row - k.
  const std::int32_t top = (code & 0x80) != 0 ? kBarRow : kGlyphRows - 1;
  raster::Blitter<Op>(d).bytes_up(column, row, pattern, top + 1);
}

}  // namespace

void draw_char_or(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  draw_char_with<raster::OrOp>(d, code, column, row);
}

void draw_char_xor(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  draw_char_with<raster::XorOp>(d, code, column, row);
}

}  // namespace doz::text
