// The rounded bar in OR mode: the discs' row pairs written as the body's span widened
// by q on both sides, then the body's rows beyond the discs; the rounded column: the
// body's rows, then the discs' rows beyond its ends. Called by thick_segment_odd for
// horizontal and vertical segments with rounded ends, on the host only.
#include "curves/rounded_bar.h"

#include <doz/platform/display.h>
#include "curves/arith.h"
#include "curves/disc_rows.h"
#include "curves/filled_circle.h"
#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "raster/mode_choice.h"
#include "state/mapping.h"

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

// The bar under the combining step Op (OrOp alone: see rounded_bar.h).
template <class Op>
[[maybe_unused]] bool bar_with(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h) {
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
