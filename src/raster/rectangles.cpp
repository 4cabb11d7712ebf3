// clear_rect, fill_rect and invert_rect: the world rectangle cut at the clip window,
// mapped through the zoom table and screen offset, and handed to its RasterOp.
#include <doz/raster/rectangles.h>

#include <algorithm>

#include "raster/span_fill.h"
#include "state/mapping.h"

namespace doz::raster {

namespace {

using RasterOp = void (*)(Driver&, std::int16_t, std::int16_t, std::int16_t, std::int16_t);

// Offset from the window's low edge, 16-bit wrap, 0 when not positive.
std::int16_t low_index(std::int16_t v, std::int16_t edge) {
  const auto i = static_cast<std::int16_t>(v - edge);
  return i > 0 ? i : std::int16_t{0};
}

// Turns world edges into window indexes, then pixels, then screen positions. With xmin 100, xmax
// 500, zoom 1 and offset 10, x1 = 50 and x2 = 130 give indexes 0 and 30 and screen columns 10 to
// 40.
void rect_op(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, RasterOp op) {
  const state::ClipWindow& w = d.state.window;
  // Edges are inclusive, so a rectangle that only touches the window border is kept. The test must
  // come before the subtraction below: an x2 left of xmin would give a negative difference and, as
  // an unsigned value, a huge zoom index.
  if (x1 > x2 || x1 > w.xmax || x2 < w.xmin) return;
  auto a = static_cast<std::uint16_t>(low_index(x1, w.xmin));
  auto b = static_cast<std::uint16_t>(std::min(x2, w.xmax) - w.xmin);
  if (y1 > y2 || y1 > w.ymax || y2 < w.ymin) return;
  auto c = static_cast<std::uint16_t>(low_index(y1, w.ymin));
  auto e = static_cast<std::uint16_t>(std::min(y2, w.ymax) - w.ymin);
  // At zoom 1 an index already is a pixel count, and the table is not consulted.
  if (d.state.zoom != 1) {
    a = state::zoom_lookup(d, a);
    b = state::zoom_lookup(d, b);
    c = state::zoom_lookup(d, c);
    e = state::zoom_lookup(d, e);
  }
  const state::Point o = d.state.offset;
  op(d, static_cast<std::int16_t>(a + o.x), static_cast<std::int16_t>(c + o.y),
     static_cast<std::int16_t>(b + o.x), static_cast<std::int16_t>(e + o.y));
}

}  // namespace

// The corners are cut in place, and fill_rows relies on that, having no clipping of its own. The
// combining step is fixed here, so the write mode does not matter.
void raster_clear(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_rows<ClearOp>(d.fb, x1, y1, x2, y2);
}

void raster_invert(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_rows<XorOp>(d.fb, x1, y1, x2, y2);
}

void clear_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  rect_op(d, x1, y1, x2, y2, raster_clear);
}

void fill_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  rect_op(d, x1, y1, x2, y2, raster_set);
}

void invert_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  rect_op(d, x1, y1, x2, y2, raster_invert);
}

}  // namespace doz::raster
