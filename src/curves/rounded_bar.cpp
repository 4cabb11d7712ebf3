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

// The bar under the combining step Op (OrOp alone: see rounded_bar.h).
template <class Op>
[[maybe_unused]] bool bar_with(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h) {
  const state::ClipWindow& w = d.state.window;
  // The body as fill_rect gets it, without wrap-around: inside the window, so that
  // neither the cut at the window nor a wrapped corner comes into it.
  const std::int32_t lo = min32(x1, x2);
  const std::int32_t hi = max32(x1, x2);
  if (lo < w.xmin || hi > w.xmax || y - h < w.ymin || y + h > w.ymax) return false;
  const state::Point o = d.state.offset;
  const std::int32_t left = state::zoom_map(d, static_cast<std::uint16_t>(lo - w.xmin)) + o.x;
  const std::int32_t right = state::zoom_map(d, static_cast<std::uint16_t>(hi - w.xmin)) + o.x;
  const std::int32_t top = state::zoom_map(d, static_cast<std::uint16_t>(y - h - w.ymin)) + o.y;
  const std::int32_t bottom = state::zoom_map(d, static_cast<std::uint16_t>(y + h - w.ymin)) + o.y;
  if (left < 0 || left > right || right > raster::kLastColumn || top < 0 || top > bottom ||
      bottom > raster::kLastRow)
    return false;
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
  const state::ClipWindow& w = d.state.window;
  // The body as fill_rect gets it, without wrap-around: inside the window, so that
  // neither the cut at the window nor a wrapped corner comes into it.
  const std::int32_t lo = min32(y1, y2);
  const std::int32_t hi = max32(y1, y2);
  if (x - h < w.xmin || x + h > w.xmax || lo < w.ymin || hi > w.ymax) return false;
  const state::Point o = d.state.offset;
  const std::int32_t left = state::zoom_map(d, static_cast<std::uint16_t>(x - h - w.xmin)) + o.x;
  const std::int32_t right = state::zoom_map(d, static_cast<std::uint16_t>(x + h - w.xmin)) + o.x;
  const std::int32_t top = state::zoom_map(d, static_cast<std::uint16_t>(lo - w.ymin)) + o.y;
  const std::int32_t bottom = state::zoom_map(d, static_cast<std::uint16_t>(hi - w.ymin)) + o.y;
  if (left < 0 || left > right || right > raster::kLastColumn || top < 0 || top > bottom ||
      bottom > raster::kLastRow)
    return false;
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
