// The rounded bar in OR mode: the discs' row pairs written as the body's span widened
// by q on both sides, then the body's rows beyond the discs; the rounded column: the
// body's rows, then the discs' rows beyond its ends. Both also where the window or the
// screen cuts them, each span cut to the window's pixels on the screen (above zoom 1
// where the window maps exactly as v / ZoomFactor).
// Called by thick_segment_odd for horizontal and vertical segments with rounded ends,
// on the host only.
#include "curves/rounded_bar.h"

#include <doz/platform/display.h>
#include "curves/arith.h"
#include "curves/disc_rows.h"
#include "curves/filled_circle.h"
#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "raster/mode_choice.h"
#include "state/mapping.h"
#include "state/zoom_span.h"

namespace doz::curves {

namespace {

// filled_circle's rejection and radius tests passed, and its spans all on the screen.
[[maybe_unused]] bool disc_on_screen(const Driver& d, std::int16_t x, std::int16_t y, std::int16_t r,
                                     DiscPlace& place) {
  const state::ClipWindow& w = d.state.window;
  if (wrap16(x - r) > w.xmax || wrap16(x + r) < w.xmin || wrap16(y - r) > w.ymax || wrap16(y + r) < w.ymin ||
      r <= 0)
    return false;
  place = place_disc(d, x, y, r);
  return place.on_screen;
}

struct ScreenBox {
  std::int32_t left, right, top, bottom;
};

// The body x0..x1 by y0..y1 (world, x0 <= x1, y0 <= y1) as fill_rect gets it, without
// wrap-around: false unless it lies inside the window and its screen box on the
// screen, so that neither the cut at the window nor a wrapped corner comes into it.
[[maybe_unused, gnu::always_inline]] inline bool body_on_screen(const Driver& d, std::int32_t x0, std::int32_t y0,
                                                                std::int32_t x1, std::int32_t y1, ScreenBox& box) {
  const state::ClipWindow& w = d.state.window;
  if (x0 < w.xmin || x1 > w.xmax || y0 < w.ymin || y1 > w.ymax) return false;
  const state::Point o = d.state.offset;
  box.left = state::zoom_map(d, static_cast<std::uint16_t>(x0 - w.xmin)) + o.x;
  box.right = state::zoom_map(d, static_cast<std::uint16_t>(x1 - w.xmin)) + o.x;
  box.top = state::zoom_map(d, static_cast<std::uint16_t>(y0 - w.ymin)) + o.y;
  box.bottom = state::zoom_map(d, static_cast<std::uint16_t>(y1 - w.ymin)) + o.y;
  return box.left >= 0 && box.left <= box.right && box.right <= raster::kLastColumn && box.top >= 0 &&
         box.top <= box.bottom && box.bottom <= raster::kLastRow;
}

// The window's pixels on the screen, the rows to 351 included: the box that fill_rect
// and filled_circle cut every span to, and the zoom factor z that maps world offsets
// to them. Above zoom 1 only where the ZoomTable maps the whole window as v / z and
// the window ends on a pixel's last world unit on both axes, so that a world span or
// row lies in the window exactly where its pixels lie in the box. False where the box
// is empty or a point of the window would map past 32,767, where the 16-bit mapping
// wraps around.
[[maybe_unused]] bool window_pixels(const Driver& d, ScreenBox& box, std::int32_t& z) {
  const state::ClipWindow& w = d.state.window;
  const std::int32_t width = std::int32_t{w.xmax} - w.xmin + 1;
  const std::int32_t height = std::int32_t{w.ymax} - w.ymin + 1;
  z = 1;
  if (d.state.zoom != 1) {
    if (d.state.zoom_table == 0 || d.state.table_zoom != d.state.zoom) return false;
    z = state::zoom_divisor(d);
    const std::int32_t span = state::zoom_span(d);
    if (width > span || height > span || width % z != 0 || height % z != 0) return false;
  }
  const state::Point o = d.state.offset;
  const std::int32_t right = width / z - 1 + o.x;
  const std::int32_t bottom = height / z - 1 + o.y;
  if (right > 0x7FFF || bottom > 0x7FFF) return false;
  box = {max32(o.x, 0), min32(right, raster::kLastColumn), max32(o.y, 0), min32(bottom, raster::kLastAddressableRow)};
  return box.left <= box.right && box.top <= box.bottom;
}

// World extents without wrap-around: every value the figure's parts take stays within
// 16 bits.
[[maybe_unused]] bool within16(std::int32_t least, std::int32_t most) { return least >= -0x8000 && most <= 0x7FFF; }

// The span of columns a to b in row `row` cut to the box; kShort: as one word where it
// fits one (a disc's span beside the column).
template <class Op, bool kShort = false>
[[gnu::always_inline]] inline void cut_span(const raster::Blitter<Op>& b, const ScreenBox& box, std::int32_t row,
                                            std::int32_t from, std::int32_t to) {
  if (row < box.top || row > box.bottom) return;
  from = max32(from, box.left);
  to = min32(to, box.right);
  if (from > to) return;
  if constexpr (kShort) b.row(row).short_span(from, to);
  else b.row(row).span(from, to);
}

// Rows first to last of columns from to to (from <= to, all on the screen): one word a
// row, looked up once, where the columns fit one.
template <class Op>
[[gnu::always_inline]] inline void column_rows(const raster::Blitter<Op>& b, std::int32_t first, std::int32_t last,
                                               std::int32_t from, std::int32_t to) {
  const auto byte = static_cast<std::uint32_t>(from) >> 3;
  const std::uint32_t reach = static_cast<std::uint32_t>(to) - (byte << 3);
  if (reach <= 63 && byte <= raster::kRowBytes - 8u) {
    const std::uint64_t mask = raster::Row<Op>::span_word(static_cast<std::uint32_t>(from) & 7u, reach);
    for (std::int32_t at = first; at <= last; ++at) b.row(at).word(byte, mask);
    return;
  }
  for (std::int32_t at = first; at <= last; ++at) b.row(at).span(from, to);
}

// The bar's rows in screen pixels, every span cut to the window's pixels `box`: body
// columns left to right and rows top to bottom, the discs' centres in row `row` on the
// body's end columns, radius rp. The discs' rows lie within the body's: a disc row's
// spans meet the body's span in one span, and the body's rows beyond the discs are its
// span alone (at zoom 1 there are none).
template <class Op>
[[gnu::always_inline]] inline bool bar_in_box(Driver& d, const ScreenBox& box, std::int32_t left, std::int32_t right,
                                              std::int32_t row, std::int32_t top, std::int32_t bottom, std::int32_t rp) {
  // Nothing of it in the box: nothing to draw.
  if (right + rp < box.left || left - rp > box.right || bottom < box.top || top > box.bottom) return true;
  const raster::Blitter<Op> b(d);
  // Wholly in the box: no span needs cutting.
  if (left - rp >= box.left && right + rp <= box.right && top >= box.top && bottom <= box.bottom) {
    for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
      b.row(row + p).span(left - q, right + q);
      b.row(row - p).span(left - q, right + q);
    });
    for (std::int32_t at = top; at < row - rp; ++at) b.row(at).span(left, right);
    for (std::int32_t at = row + rp + 1; at <= bottom; ++at) b.row(at).span(left, right);
    return true;
  }
  for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
    cut_span(b, box, row + p, left - q, right + q);
    cut_span(b, box, row - p, left - q, right + q);
  });
  const std::int32_t from = max32(left, box.left), to = min32(right, box.right);
  if (from > to) return true;
  for (std::int32_t at = max32(top, box.top), last = min32(row - rp - 1, box.bottom); at <= last; ++at)
    b.row(at).span(from, to);
  for (std::int32_t at = max32(row + rp + 1, box.top), last = min32(bottom, box.bottom); at <= last; ++at)
    b.row(at).span(from, to);
  return true;
}

// The column's rows likewise: body columns left to right about `column` and rows top
// to bottom, then the discs' rows (radius rp) beyond its ends; the body at least rp
// rows long, so that a disc's inner half lies within it.
template <class Op>
[[gnu::always_inline]] inline bool column_in_box(Driver& d, const ScreenBox& box, std::int32_t column,
                                                 std::int32_t left, std::int32_t right, std::int32_t top,
                                                 std::int32_t bottom, std::int32_t rp) {
  if (right < box.left || left > box.right || bottom + rp < box.top || top - rp > box.bottom) return true;
  const raster::Blitter<Op> b(d);
  if (left >= box.left && right <= box.right && top - rp >= box.top && bottom + rp <= box.bottom) {
    column_rows(b, top, bottom, left, right);
    for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
      if (p == 0) return;
      b.row(top - p).short_span(column - q, column + q);
      b.row(bottom + p).short_span(column - q, column + q);
    });
    return true;
  }
  const std::int32_t first = max32(top, box.top), last = min32(bottom, box.bottom);
  const std::int32_t from = max32(left, box.left), to = min32(right, box.right);
  if (from <= to) column_rows(b, first, last, from, to);
  for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
    if (p == 0) return;
    cut_span<Op, true>(b, box, top - p, column - q, column + q);
    cut_span<Op, true>(b, box, bottom + p, column - q, column + q);
  });
  return true;
}

// The bar above zoom 1 where the window or the screen cuts it: with the window mapped
// as v / z, the body's pixel box and the discs' centre pixels.
template <class Op>
[[gnu::noinline]] bool bar_zoomed(Driver& d, const ScreenBox& box, std::int32_t z, std::int32_t lo, std::int32_t hi,
                                  std::int16_t y, std::int32_t h) {
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t left = floor_div(lo - w.xmin, z) + o.x, right = floor_div(hi - w.xmin, z) + o.x;
  const std::int32_t row = floor_div(y - w.ymin, z) + o.y;
  const std::int32_t top = floor_div(y - h - w.ymin, z) + o.y, bottom = floor_div(y + h - w.ymin, z) + o.y;
  return bar_in_box<Op>(d, box, left, right, row, top, bottom, h / z);
}

// The column above zoom 1 where the window or the screen cuts it, likewise; false
// where the body is fewer pixel rows than the discs' radius.
template <class Op>
[[gnu::noinline]] bool column_zoomed(Driver& d, const ScreenBox& box, std::int32_t z, std::int16_t x, std::int32_t lo,
                                     std::int32_t hi, std::int32_t h) {
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t column = floor_div(x - w.xmin, z) + o.x;
  const std::int32_t left = floor_div(x - h - w.xmin, z) + o.x, right = floor_div(x + h - w.xmin, z) + o.x;
  const std::int32_t top = floor_div(lo - w.ymin, z) + o.y, bottom = floor_div(hi - w.ymin, z) + o.y;
  const std::int32_t rp = h / z;
  if (bottom - top < rp) return false;
  return column_in_box<Op>(d, box, column, left, right, top, bottom, rp);
}

// The bar where the window or the screen cuts it (at zoom 1 here, above it in
// bar_zoomed): the same rows as the bar on the screen, each span cut to the window's
// pixels on the screen, which is where fill_rect and the discs cut theirs.
template <class Op>
[[maybe_unused]] bool bar_cut(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h) {
  ScreenBox box;
  std::int32_t z;
  if (!window_pixels(d, box, z)) return false;
  const std::int32_t lo = min32(x1, x2), hi = max32(x1, x2);
  if (!within16(lo - h, hi + h) || !within16(y - h, y + h)) return false;
  if (z != 1) return bar_zoomed<Op>(d, box, z, lo, hi, y, h);
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t left = lo - w.xmin + o.x, right = hi - w.xmin + o.x, row = y - w.ymin + o.y;
  // At zoom 1 the discs' radius is h: their rows are the body's.
  return bar_in_box<Op>(d, box, left, right, row, row - h, row + h, h);
}

// The column where the window or the screen cuts it, likewise (above zoom 1 in
// column_zoomed); false where the body is shorter than the discs' radius.
template <class Op>
[[maybe_unused]] bool column_cut(Driver& d, std::int16_t x, std::int16_t y1, std::int16_t y2, std::int32_t h) {
  ScreenBox box;
  std::int32_t z;
  if (!window_pixels(d, box, z)) return false;
  const std::int32_t lo = min32(y1, y2), hi = max32(y1, y2);
  if (!within16(x - h, x + h) || !within16(lo - h, hi + h)) return false;
  if (z != 1) return column_zoomed<Op>(d, box, z, x, lo, hi, h);
  if (hi - lo < h) return false;
  const state::ClipWindow& w = d.state.window;
  const state::Point o = d.state.offset;
  const std::int32_t column = x - w.xmin + o.x, top = lo - w.ymin + o.y, bottom = hi - w.ymin + o.y;
  return column_in_box<Op>(d, box, column, column - h, column + h, top, bottom, h);
}

// The bar under the combining step Op (OrOp alone: see rounded_bar.h).
template <class Op>
[[maybe_unused]] bool bar_with(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h) {
  // The cut form needs neither the discs' places nor the body's screen box; where the
  // window is not mapped as it needs, the bar on the screen.
  if (bar_cut<Op>(d, x1, x2, y, h)) return true;
  if (d.state.zoom == 1) return false;
  ScreenBox body;
  if (!body_on_screen(d, min32(x1, x2), y - h, max32(x1, x2), y + h, body)) return false;
  const std::int32_t left = body.left, right = body.right, top = body.top, bottom = body.bottom;
  const auto r = static_cast<std::int16_t>(h);
  DiscPlace end;
  DiscPlace start;
  if (!disc_on_screen(d, x2, y, r, end) || !disc_on_screen(d, x1, y, r, start)) return false;
  // Both discs have the body's centre row and sit on its end columns.
  const std::int32_t row = end.row;
  const std::int32_t rp = end.rp;
  if (start.row != row || min32(start.column, end.column) != left || max32(start.column, end.column) != right ||
      row - rp < top || row + rp > bottom)
    return false;
  const raster::Blitter<Op> b(d);
  auto span = [b](std::int32_t at, std::int32_t from, std::int32_t to) __attribute__((always_inline)) {
    b.row(at).span(from, to);
  };
  // Each disc span (p, q) meets the body's span in its row: with the other disc's
  // span (p, q) they make one span from left - q to right + q.
  for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
    span(row + p, left - q, right + q);
    span(row - p, left - q, right + q);
  });
  for (std::int32_t at = top; at < row - rp; ++at) span(at, left, right);
  for (std::int32_t at = row + rp + 1; at <= bottom; ++at) span(at, left, right);
  return true;
}

// The column under the combining step Op (OrOp alone: see rounded_bar.h).
template <class Op>
[[maybe_unused]] bool column_with(Driver& d, std::int16_t x, std::int16_t y1, std::int16_t y2, std::int32_t h) {
  if (column_cut<Op>(d, x, y1, y2, h)) return true;
  if (d.state.zoom == 1) return false;
  ScreenBox body;
  if (!body_on_screen(d, x - h, min32(y1, y2), x + h, max32(y1, y2), body)) return false;
  const std::int32_t left = body.left, right = body.right, top = body.top, bottom = body.bottom;
  const auto r = static_cast<std::int16_t>(h);
  DiscPlace end;
  DiscPlace start;
  if (!disc_on_screen(d, x, y2, r, end) || !disc_on_screen(d, x, y1, r, start)) return false;
  // Both discs have the body's centre column and sit on its end rows; each disc's half
  // toward the other lies within the body's rows and its spans within the body's
  // columns, so that only the rows beyond the body's ends add pixels.
  const std::int32_t column = end.column;
  const std::int32_t rp = end.rp;
  if (start.column != column || min32(start.row, end.row) != top || max32(start.row, end.row) != bottom ||
      column - rp < left || column + rp > right || bottom - top < rp)
    return false;
  const raster::Blitter<Op> b(d);
  // A column up to 64 pixels wide from its first byte's first column: every row's
  // span as one word, looked up once; the discs' spans, narrower, likewise.
  const auto byte = static_cast<std::uint32_t>(left) >> 3;
  const std::uint32_t reach = static_cast<std::uint32_t>(right) - (byte << 3);
  if (reach <= 63 && byte <= raster::kRowBytes - 8u) {
    const std::uint64_t mask = raster::Row<Op>::span_word(static_cast<std::uint32_t>(left) & 7u, reach);
    for (std::int32_t at = top; at <= bottom; ++at) b.row(at).word(byte, mask);
    for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
      if (p == 0) return;
      const std::uint64_t disc = raster::Row<Op>::span_word(static_cast<std::uint32_t>(column - q) - (byte << 3),
                                                            static_cast<std::uint32_t>(column + q) - (byte << 3));
      b.row(top - p).word(byte, disc);
      b.row(bottom + p).word(byte, disc);
    });
    return true;
  }
  for (std::int32_t at = top; at <= bottom; ++at) b.row(at).span(left, right);
  for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
    if (p == 0) return;
    b.row(top - p).span(column - q, column + q);
    b.row(bottom + p).span(column - q, column + q);
  });
  return true;
}

}  // namespace

bool rounded_column(Driver& d, std::int16_t x, std::int16_t y1, std::int16_t y2, std::int32_t h) {
  if constexpr (!platform::kRoomForFastPaths) {
    (void)d, (void)x, (void)y1, (void)y2, (void)h;
    return false;
  } else {
    return raster::in_or_mode(d, [&](auto op) { return column_with<decltype(op)>(d, x, y1, y2, h); });
  }
}

bool rounded_bar(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h) {
  if constexpr (!platform::kRoomForFastPaths) {
    (void)d, (void)x1, (void)x2, (void)y, (void)h;
    return false;
  } else {
    return raster::in_or_mode(d, [&](auto op) { return bar_with<decltype(op)>(d, x1, x2, y, h); });
  }
}

}  // namespace doz::curves
