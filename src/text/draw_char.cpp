// draw_char: one bitmap-font character into display memory, built once for OR and once
// for XOR. Reached through d.text_mode by bitmap text, the banner and stroke text's
// size-1 fallback.
#include <algorithm>

#include <doz/data/driver.h>
#include <doz/raster/write_mode.h>
#include "raster/frame_buffer.h"
#include "text/bitmap_font.h"
#include "text/mode_ops.h"

namespace doz::text {

namespace {

// A cell is climbed bottom up: glyph rows 0-7, one blank row, then the overbar.
constexpr int kGlyphRows = 8;
constexpr int kBarRow = 9;

// The screen rows draw_char may write. Below the screen, byte_address reaches rows 348
// to 351 in the undisplayed bank tails; above it, climbing from row 0 with the reverse
// bank step runs through the tails for fifteen rows before it would come back out on
// the bottom row of the screen. Rows outside this range are not written.
constexpr std::int32_t kLowestRow = 351;
constexpr std::int32_t kHighestRow = -15;

// The offset of the first byte of screen row `row`, kHighestRow <= row <= kLowestRow.
std::uint16_t row_start(std::int32_t row) {
  if (row >= 0) return raster::RowTable[static_cast<std::size_t>(row)];
  std::uint16_t o = raster::RowTable[0];
  for (std::int32_t r = 0; r > row; --r) o = raster::previous_row(o);
  return o;
}

// Applies `write(offset, bits)` to rows first..last of the cell, bottom up, starting at
// the row-start offset `o` of row `first`.
template <class Write>
void climb(std::uint16_t o, const std::uint8_t (&pattern)[kBarRow + 1], std::int32_t first, std::int32_t last,
           Write write) {
  for (std::int32_t k = first; k <= last; ++k) {
    write(o, pattern[k]);
    o = raster::previous_row(o);
  }
}

// Screen pixels. Draws the glyph of `code` with the bottom-left pixel of its cell at
// (column, row), and the overbar when bit 7 is set. Callers keep the cell on screen;
// what lies outside columns 0-719 or rows kHighestRow..kLowestRow is not written, so
// no position writes outside display memory or wraps onto another row.
template <class Op>
void draw_char_with(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  const auto glyph_code = static_cast<std::uint8_t>(code & 0x7F);
  if (glyph_code < kBitmapFirstCode) return;
  const std::uint8_t* glyph = &BitmapFont[static_cast<std::size_t>(glyph_code - kBitmapFirstCode) * 8];
  std::uint8_t pattern[kBarRow + 1];
  for (int k = 0; k < kGlyphRows; ++k) pattern[k] = glyph[k];
  pattern[kGlyphRows] = 0x00;
  pattern[kBarRow] = 0xFF;

  // Cell rows k = first..last lie on screen rows row - k within the writable range.
  const std::int32_t bottom = row;
  const std::int32_t top = (code & 0x80) != 0 ? kBarRow : kGlyphRows - 1;
  const std::int32_t first = std::max<std::int32_t>(0, bottom - kLowestRow);
  const std::int32_t last = std::min<std::int32_t>(top, bottom - kHighestRow);
  if (first > last) return;

  // Columns: the glyph byte lands shifted right by `shift` in byte `left`, and what it
  // shifts out goes to the top bits of byte `left` + 1.
  const std::int32_t left = std::int32_t{column} >> 3;
  const unsigned shift = static_cast<unsigned>(column) & 7u;
  const bool left_on = left >= 0 && left < raster::kRowBytes;
  const bool right_on = shift != 0 && left + 1 >= 0 && left + 1 < raster::kRowBytes;
  platform::DisplayByte* fb = d.fb;
  const std::uint16_t start = row_start(bottom - first);
  const auto at = static_cast<std::uint16_t>(left);

  if (shift == 0) {
    if (!left_on) return;
    climb(start, pattern, first, last, [&](std::uint16_t o, std::uint8_t bits) {
      Op::apply(fb[static_cast<std::uint16_t>(o + at)], bits);
    });
  } else if (left_on && right_on) {
    climb(start, pattern, first, last, [&](std::uint16_t o, std::uint8_t bits) {
      const auto p = static_cast<std::uint16_t>(o + at);
      Op::apply(fb[p], static_cast<std::uint8_t>(bits >> shift));
      Op::apply(fb[p + 1], static_cast<std::uint8_t>(bits << (8 - shift)));
    });
  } else if (left_on) {
    climb(start, pattern, first, last, [&](std::uint16_t o, std::uint8_t bits) {
      Op::apply(fb[static_cast<std::uint16_t>(o + at)], static_cast<std::uint8_t>(bits >> shift));
    });
  } else if (right_on) {
    climb(start, pattern, first, last, [&](std::uint16_t o, std::uint8_t bits) {
      Op::apply(fb[static_cast<std::uint16_t>(o + at + 1)], static_cast<std::uint8_t>(bits << (8 - shift)));
    });
  }
}

}  // namespace

void draw_char_or(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  draw_char_with<raster::OrOp>(d, code, column, row);
}

void draw_char_xor(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row) {
  draw_char_with<raster::XorOp>(d, code, column, row);
}

}  // namespace doz::text
