// The bitmap-block copy, built once for OR and once for XOR: the block is cut to the
// screen in whole source bytes and the rest handed to the blitter.
#include "text/blit_block.h"

#include <algorithm>

#include <doz/raster/write_mode.h>
#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "text/mode_ops.h"

namespace doz::text {

// Intersects the block with the screen in block coordinates, as half-open row and byte ranges. The
// 64-bit positions let a block far off the screen be cut without overflow. On false, `cut` is left
// as it was.
bool cut_to_screen(std::int64_t column, std::int64_t row, std::int32_t rows, std::int32_t width, ScreenCut& cut) {
  if (rows <= 0 || width <= 0) return false;
  const std::int64_t first_row = std::max<std::int64_t>(0, -row);
  // A block at row 345 keeps at most its rows 0 to 2, since 348 - 345 = 3.
  const std::int64_t end_row = std::min<std::int64_t>(rows, raster::kLastRow + 1 - row);
  // Byte j covers columns column + 8j to column + 8j + 7.
  const std::int64_t first_byte = column < 0 ? (7 - column) / 8 : 0;
  // Rounds down: at column 700, (720 - 700) / 8 = 2 bytes fit, and columns 716 to 719 get nothing
  // from this block.
  const std::int64_t end_byte =
      column > raster::kLastColumn ? 0 : std::min<std::int64_t>(width, (raster::kLastColumn + 1 - column) / 8);
  // An empty or crossed range means no whole byte is visible, as for a one-byte block at column
  // -3, where both ends are 1.
  if (first_row >= end_row || first_byte >= end_byte) return false;
  cut.first_row = static_cast<std::int32_t>(first_row);
  cut.rows = static_cast<std::int32_t>(end_row - first_row);
  cut.first_byte = static_cast<std::int32_t>(first_byte);
  cut.bytes = static_cast<std::int32_t>(end_byte - first_byte);
  return true;
}

namespace {

template <class Op>
void blit_block_with(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width, std::int16_t column,
                     std::int16_t row) {
  ScreenCut cut;
  if (!cut_to_screen(column, row, rows, width, cut)) return;
  const auto first_column = static_cast<std::int16_t>(column + 8 * cut.first_byte);
  // The stride stays the full `width` although only `cut.bytes` are copied per row. With width 10,
  // first row 2 and first byte 3, reading starts at offset 23.
  raster::Blitter<Op>(d).block(d.pc->memory(), source.plus(static_cast<std::uint16_t>(cut.first_row * width + cut.first_byte)),
                               static_cast<std::uint16_t>(width), first_column,
                               static_cast<std::int16_t>(row + cut.first_row), cut.rows,
                               static_cast<std::uint16_t>(cut.bytes));
}

}  // namespace

// Reached through the `kOrModeOps` table, so its signature must match the XOR twin's.
void blit_block_or(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width, std::int16_t column,
                   std::int16_t row) {
  blit_block_with<raster::OrOp>(d, source, rows, width, column, row);
}

void blit_block_xor(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width, std::int16_t column,
                    std::int16_t row) {
  blit_block_with<raster::XorOp>(d, source, rows, width, column, row);
}

}  // namespace doz::text
