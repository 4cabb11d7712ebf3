// blit_block: whole source bytes of a one-bit block combined into display memory under
// the write mode, and the cut of a block to the screen in whole source bytes. Used by
// draw_bitmap_rel; the OR and XOR instantiations sit behind text::ModeOps.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

// The part of a block that lies wholly on the screen: rows first_row to first_row +
// rows - 1 of the block and source bytes first_byte to first_byte + bytes - 1 of each.
struct ScreenCut {
  std::int32_t first_row = 0;
  std::int32_t rows = 0;
  std::int32_t first_byte = 0;
  std::int32_t bytes = 0;
};

// A block of `rows` rows of `width` bytes whose first byte's top-left pixel is at
// (column, row), screen pixels. A source byte is kept only when all eight of its columns
// lie in 0-719 and its row in 0-347. False when nothing is kept.
bool cut_to_screen(std::int64_t column, std::int64_t row, std::int32_t rows, std::int32_t width, ScreenCut& cut);

// Screen pixels: `rows` rows of `width` source bytes, `width` bytes apart from `source`,
// the first byte's top-left pixel at (column, row). At an unaligned column each row
// touches width + 1 display bytes. The caller keeps the block on the screen; what is not
// is dropped in whole source bytes, so nothing is written off the screen.
inline void blit_block(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width,
                       std::int16_t column, std::int16_t row) {
  d.text_mode->blit_block(d, source, rows, width, column, row);
}

}  // namespace doz::text
