// The arrow cursor: mapped like a world point but tested only against the window's
// corner and the screen's edges, written with its own masks whatever the write mode.
#include "cursor/arrow.h"

#include <algorithm>

#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "state/mapping.h"
#include "state/zoom_span.h"

namespace doz::cursor {

namespace {

constexpr std::int32_t kArrowRows = 15;

}  // namespace

bool draw_arrow(Driver& d, std::int16_t x, std::int16_t y) {
  const state::ClipWindow& w = d.state.window;
  std::int32_t sx = std::int32_t{x} - w.xmin;
  std::int32_t sy = std::int32_t{y} - w.ymin;
  if (sx < 0 || sy < 0) return false;
  if (d.state.zoom != 1) {
    const std::int32_t span = state::zoom_span(d);
    if (d.state.zoom_table != 0 && (sx >= span || sy >= span)) return false;
    sx = state::zoom_lookup(d, static_cast<std::uint16_t>(sx));
    sy = state::zoom_lookup(d, static_cast<std::uint16_t>(sy));
  }
  const std::int32_t column = sx + d.state.offset.x;
  const std::int32_t row = sy + d.state.offset.y;
  // The bottom row, 347, is never covered: an arrow near it loses its lower rows.
  if (column < 0 || row < 0 || column + 7 > raster::kLastColumn || row >= raster::kLastRow) return false;
  const auto rows = static_cast<std::uint8_t>(std::min(kArrowRows, raster::kLastRow - row));
  const int shift = static_cast<int>(column & 7);

  SaveUnder& u = d.cursor.under;
  u.bytes_per_row = shift == 0 ? 1 : 2;
  u.rows = rows;
  if (shift == 0) {
    u.offset = raster::save_and_mask<1>(d, column, row, rows, ArrowMasks.data(), u.saved.data());
    return true;
  }
  // Unaligned: each row's masks spread over two bytes, shifted once before drawing; the
  // AND mask is filled with 1 bits and the OR mask with 0 bits outside the arrow.
  std::array<raster::MaskedByte, 2 * kArrowRows> masks{};
  for (std::uint8_t i = 0; i < rows; ++i) {
    const unsigned a = ArrowMasks[i].and_mask;
    const unsigned o = ArrowMasks[i].or_mask;
    const unsigned and16 = ((a << 8) >> shift) | (0xFF00u << (8 - shift)) | (0xFFu >> shift);
    const unsigned or16 = (o << 8) >> shift;
    masks[2 * i] = {static_cast<std::uint8_t>(and16 >> 8), static_cast<std::uint8_t>(or16 >> 8)};
    masks[2 * i + 1] = {static_cast<std::uint8_t>(and16), static_cast<std::uint8_t>(or16)};
  }
  u.offset = raster::save_and_mask<2>(d, column, row, rows, masks.data(), u.saved.data());
  return true;
}

void remove_arrow(Driver& d) {
  const SaveUnder& u = d.cursor.under;
  raster::put_back(d, u.offset, u.bytes_per_row, u.rows, u.saved.data());
}

}  // namespace doz::cursor
