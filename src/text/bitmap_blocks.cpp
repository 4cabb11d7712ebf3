// draw_bitmap_rel: the block placed at the moved current point, cut at the clip window
// in whole source rows and bytes (the divisions by the zoom are table lookups), turned
// or mirrored into the work buffer when asked, and handed to blit_block.
#include <doz/text/bitmap_blocks.h>

#include "state/mapping.h"
#include "state/zoom_span.h"
#include "text/blit_block.h"
#include "text/block_transform.h"

namespace doz::text {

namespace {

// v / Z truncated, v >= 0: a zoom-table lookup within the part of the table built for
// Z, a plain division beyond it, where a cut far outside the window can reach. Without
// a table the offset maps as itself, as everywhere else.
std::int64_t zoom_quotient(const Driver& d, std::int64_t v) {
  if (d.state.zoom == 1) return v;
  if (d.state.zoom_table == 0) return v;
  if (v < state::zoom_span(d)) return state::zoom_lookup(d, static_cast<std::uint16_t>(v));
  return v / state::zoom_divisor(d);
}

// A cut in screen pixels: 0 for v <= 0, else v / Z rounded up (the lookup of v + Z - 1),
// so a source row or column is kept only when its whole band of Z world units is inside.
std::int64_t cut_pixels(const Driver& d, std::int64_t v, std::int64_t zoom) {
  return v <= 0 ? 0 : zoom_quotient(d, v + zoom - 1);
}

// v / Z truncated toward zero: a negative v looks up -v and negates.
std::int64_t toward_zero(const Driver& d, std::int64_t v) {
  return v >= 0 ? zoom_quotient(d, v) : -zoom_quotient(d, -v);
}

}  // namespace

// The block is h rows of w bytes as drawn (after the transform). Refused, with only the
// current point moved: w or h of 0 or below, a block of more than the 64 KB one far
// address reaches, and a transform outside the limits of transform_fits. Sizes and
// positions are computed in 64 bits, so no world extent wraps round.
void draw_bitmap_rel(Driver& d, platform::Far bitmap, std::int16_t h, std::int16_t w, std::int16_t dx,
                     std::int16_t dy, std::int16_t a, std::int16_t b, std::uint16_t transform) {
  state::Point& at = d.state.current;
  at.x = static_cast<std::int16_t>(at.x + dx);
  at.y = static_cast<std::int16_t>(at.y + dy);
  const auto code = static_cast<std::uint8_t>(transform);
  if (h <= 0 || w <= 0 || std::int32_t{h} * w > 0x10000) return;
  if (code != kAsStored && !transform_fits(d, code, a, b, w, h)) return;

  const state::ClipWindow& win = d.state.window;
  const std::int64_t x = at.x;
  const std::int64_t y = at.y;
  const std::int64_t zoom = state::zoom_divisor(d);
  const std::int64_t width = 8 * std::int64_t{w} * zoom;  // world units
  const std::int64_t height = std::int64_t{h} * zoom;
  if (x > win.xmax || y > win.ymax || x + width < win.xmin || y + height < win.ymin) return;

  const std::int64_t top = cut_pixels(d, win.ymin - y, zoom);
  const std::int64_t bottom = cut_pixels(d, y + height - 1 - win.ymax, zoom);
  const std::int64_t left = cut_pixels(d, win.xmin - x, zoom);
  const std::int64_t right = cut_pixels(d, x + width - 1 - win.xmax, zoom);
  const std::int64_t column0 = d.state.offset.x + toward_zero(d, x - win.xmin);
  const std::int64_t row0 = d.state.offset.y + toward_zero(d, y - win.ymin);

  const std::int64_t visible_rows = h - top - bottom;
  if (visible_rows <= 0) return;
  // A partly visible source byte is dropped whole: no masking at the cut edges.
  const std::int64_t left_bytes = (left + 7) / 8;
  const std::int64_t visible_bytes = w - left_bytes - (right + 7) / 8;
  if (visible_bytes <= 0) return;

  // The mapped window should lie on the screen; whatever of the block does not is
  // dropped here in whole bytes too, before anything is transformed.
  ScreenCut cut;
  if (!cut_to_screen(column0 + 8 * left_bytes, row0 + top, static_cast<std::int32_t>(visible_rows),
                     static_cast<std::int32_t>(visible_bytes), cut))
    return;
  const auto first_row = static_cast<std::int32_t>(top + cut.first_row);
  const auto first_byte = static_cast<std::int32_t>(left_bytes + cut.first_byte);
  const auto column = static_cast<std::int16_t>(column0 + 8 * first_byte);
  const auto row = static_cast<std::int16_t>(row0 + first_row);

  const platform::Far source = code == kAsStored ? bitmap : transform_block(d, bitmap, a, b, code);
  if (cut.bytes == w) {
    blit_block(d, source.plus(static_cast<std::uint16_t>(first_row * w)), static_cast<std::int16_t>(cut.rows), w,
               column, row);
    return;
  }
  for (std::int32_t k = 0; k < cut.rows; ++k)
    blit_block(d, source.plus(static_cast<std::uint16_t>((first_row + k) * w + first_byte)), 1,
               static_cast<std::int16_t>(cut.bytes), column, static_cast<std::int16_t>(row + k));
}

}  // namespace doz::text
