// filled_circle: the midpoint recurrence in pixel units, each octant step handing one
// or two row pairs to the world line routine, which clips and maps every span; a disc
// wholly inside the window skips the clipping, and one wholly on the screen the mapping
// (on the host its spans are written straight into display memory).
#include "curves/filled_circle.h"

#include <doz/data/line_mode.h>
#include <doz/lines/world_lines.h>
#include "curves/arith.h"
#include "curves/disc_rows.h"
#include "curves/zoom.h"
#include "lines/line_walk.h"
#include "lines/world_segment.h"
#include "raster/blitter.h"
#include "raster/frame_buffer.h"
#include "raster/mode_choice.h"
#include "state/mapping.h"
#include "state/zoom_span.h"

namespace doz::curves {

namespace {

// The spans p pixel rows below and above the centre, q pixels either side of it, with
// both counts scaled back to world units so that each span lands on one pixel row.
// `inside`: the whole disc lies in the window, so each span is drawn as line would draw
// it without the clipping; the caller then sets CurrentPoint to the last span's end.
void row_pair(Driver& d, std::int16_t x, std::int16_t y, std::int32_t p, std::int32_t q,
              std::int32_t z, bool inside) {
  const std::int16_t left = wrap16(x - q * z);
  const std::int16_t right = wrap16(x + q * z);
  const std::int16_t below = wrap16(y + p * z);
  const std::int16_t above = wrap16(y - p * z);
  if (inside) {
    lines::draw_inside(d, {left, below}, {right, below});
    lines::draw_inside(d, {left, above}, {right, above});
    return;
  }
  lines::line(d, left, below, right, below);
  lines::line(d, left, above, right, above);
}

// The disc of a pixel radius rp about the centre's pixel, wholly on the screen: each
// span straight to the rasteriser.
void row_pair_on_screen(Driver& d, std::int32_t column, std::int32_t row, std::int32_t p, std::int32_t q) {
  const auto left = static_cast<std::int16_t>(column - q);
  const auto right = static_cast<std::int16_t>(column + q);
  d.line_mode->span(d, left, right, static_cast<std::int16_t>(row + p));
  d.line_mode->span(d, left, right, static_cast<std::int16_t>(row - p));
}

// The same disc with every row pair handed straight to the blitter under Op: one choice of the write mode per disc instead of a call per span. Leaves the last
// pair in last_p, last_q.
template <class Op>
void disc_on_screen(const Driver& d, std::int32_t column, std::int32_t row, std::int32_t rp,
                    std::int32_t& last_p, std::int32_t& last_q) {
  const raster::Blitter<Op> b(d);
  std::int32_t lp = 0;
  std::int32_t lq = 0;
  // A span of at most 57 pixels fits one word from its first byte's first column: up
  // to that radius every row pair as words, beyond it as bytes.
  if (rp <= 28) {
    for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
      b.row_pair_words(column, row, p, q);
      lp = p;
      lq = q;
    });
  } else {
    for_each_row_pair(rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
      b.row_pair(column, row, p, q);
      lp = p;
      lq = q;
    });
  }
  last_p = lp;
  last_q = lq;
}

// A disc the window cuts, or that reaches off the screen, under Op: each row pair as
// row_pair draws it through line, without the calls. A span [lo, hi] (either order, as
// the 16-bit sums leave them) in a world row of the window is cut to the window's
// columns and mapped; its pixel row, if within display memory's 352 rows, gets the
// columns on the screen. The last pair goes to last_p, last_q.
template <class Op>
void disc_cut(const Driver& d, std::int16_t x, std::int16_t y, const DiscPlace& place, std::int32_t& last_p,
              std::int32_t& last_q) {
  const state::ClipWindow& w = d.state.window;
  const raster::Blitter<Op> b(d);
  const std::int32_t z = place.z;
  auto span = [&](std::int16_t world_row, std::int32_t left, std::int32_t right) {
    if (world_row < w.ymin || world_row > w.ymax) return;
    const auto row = static_cast<std::uint16_t>(state::map_row(d, world_row));
    if (row > lines::kLastAddressableRow || right < 0 || left > raster::kLastColumn) return;
    b.row(row).span(left < 0 ? 0 : left, right > raster::kLastColumn ? raster::kLastColumn : right);
  };
  std::int32_t lp = 0;
  std::int32_t lq = 0;
  for_each_row_pair(place.rp, [&](std::int32_t p, std::int32_t q) {
    lp = p;
    lq = q;
    std::int32_t left;
    std::int32_t right;
    if (!disc_span_columns(d, x, q, z, left, right)) return;
    span(wrap16(y + p * z), left, right);
    span(wrap16(y - p * z), left, right);
  });
  last_p = lp;
  last_q = lq;
}

// At zoom 1, with the disc's world extent and the window's mapped columns and rows all
// within 16 bits (no sum wraps), disc_cut's spans without the mapping: the window's
// columns and rows on the screen found once, each span the centre's pixel moved by q
// columns either way cut to them, each row kept where it lies within them.
[[maybe_unused, gnu::always_inline]] inline bool cut_at_zoom_one(const Driver& d, std::int16_t x, std::int16_t y,
                                                   const DiscPlace& place) {
  const state::ClipWindow& w = d.state.window;
  const std::int32_t rp = place.rp;
  return d.state.zoom == 1 && w.xmin <= w.xmax && w.ymin <= w.ymax && x - rp >= -0x8000 && x + rp <= 0x7FFF &&
         y - rp >= -0x8000 && y + rp <= 0x7FFF && d.state.offset.x + (std::int32_t{w.xmax} - w.xmin) <= 0x7FFF &&
         d.state.offset.y + (std::int32_t{w.ymax} - w.ymin) <= 0x7FFF;
}

template <class Op>
void disc_cut_at_zoom_one(const Driver& d, std::int16_t x, std::int16_t y, const DiscPlace& place,
                          std::int32_t& last_p, std::int32_t& last_q) {
  const state::ClipWindow& w = d.state.window;
  const raster::Blitter<Op> b(d);
  const std::int32_t column = std::int32_t{x} - w.xmin + d.state.offset.x;
  const std::int32_t row = std::int32_t{y} - w.ymin + d.state.offset.y;
  const std::int32_t first_column = max32(d.state.offset.x, 0);
  const std::int32_t last_column = min32(d.state.offset.x + (std::int32_t{w.xmax} - w.xmin), raster::kLastColumn);
  const std::int32_t first_row = max32(d.state.offset.y, 0);
  const std::int32_t last_row =
      min32(d.state.offset.y + (std::int32_t{w.ymax} - w.ymin), std::int32_t{lines::kLastAddressableRow});
  std::int32_t lp = 0;
  std::int32_t lq = 0;
  for_each_row_pair(place.rp, [&](std::int32_t p, std::int32_t q) __attribute__((always_inline)) {
    lp = p;
    lq = q;
    const std::int32_t lo = max32(column - q, first_column);
    const std::int32_t hi = min32(column + q, last_column);
    if (lo > hi) return;
    if (row + p >= first_row && row + p <= last_row) b.row(row + p).span(lo, hi);
    if (row - p >= first_row && row - p <= last_row) b.row(row - p).span(lo, hi);
  });
  last_p = lp;
  last_q = lq;
}

}  // namespace

// place_disc's body: in line in the host's filled_circle, called in the real image's.
[[gnu::always_inline]] inline DiscPlace locate_disc(const Driver& d, std::int16_t x, std::int16_t y, std::int16_t r) {
  const state::ClipWindow& w = d.state.window;
  DiscPlace place;
  place.z = effective_zoom(d);
  place.rp = r / place.z;
  // The disc's world extent, without wrap-around: wholly inside, no span needs clipping.
  const std::int32_t reach = place.rp * place.z;
  place.inside = std::int32_t{x} - reach >= w.xmin && std::int32_t{x} + reach <= w.xmax &&
                 std::int32_t{y} - reach >= w.ymin && std::int32_t{y} + reach <= w.ymax;
  if (!place.inside) return place;
  // Where the mapping is exactly v / ZoomFactor over the disc no span needs mapping:
  // span (p, q) is the centre's pixel moved by p rows and q columns.
  if (d.state.zoom == 1 || d.state.zoom_table == 0) {
    place.exact = true;
  } else if (d.state.table_zoom == d.state.zoom) {
    const std::int32_t span = state::zoom_span(d);
    place.exact = std::int32_t{x} + reach - w.xmin < span && std::int32_t{y} + reach - w.ymin < span;
  }
  place.column = std::int32_t{state::zoom_map(d, static_cast<std::uint16_t>(x - w.xmin))} + d.state.offset.x;
  place.row = std::int32_t{state::zoom_map(d, static_cast<std::uint16_t>(y - w.ymin))} + d.state.offset.y;
  place.on_screen = place.exact && place.column - place.rp >= 0 && place.column + place.rp <= raster::kLastColumn &&
                    place.row - place.rp >= 0 && place.row + place.rp <= raster::kLastRow;
  return place;
}

DiscPlace place_disc(const Driver& d, std::int16_t x, std::int16_t y, std::int16_t r) { return locate_disc(d, x, y, r); }

void filled_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r) {
  d.state.current = {x, y};
  const state::ClipWindow& w = d.state.window;
  if (wrap16(x - r) > w.xmax || wrap16(x + r) < w.xmin || wrap16(y - r) > w.ymax ||
      wrap16(y + r) < w.ymin)
    return;
  // Zero draws nothing; a negative radius has no meaning and draws nothing either.
  if (r <= 0) return;

  const DiscPlace place = platform::kRoomForFastPaths ? locate_disc(d, x, y, r) : place_disc(d, x, y, r);
  const std::int32_t z = place.z;
  std::int32_t last_p = 0;  // the last row pair drawn, for CurrentPoint
  std::int32_t last_q = 0;
  if constexpr (platform::kRoomForFastPaths) {
    raster::with_write_mode(d, [&](auto op) {
      using Op = decltype(op);
      if (place.on_screen) disc_on_screen<Op>(d, place.column, place.row, place.rp, last_p, last_q);
      else if (cut_at_zoom_one(d, x, y, place)) disc_cut_at_zoom_one<Op>(d, x, y, place, last_p, last_q);
      else disc_cut<Op>(d, x, y, place, last_p, last_q);
    });
    // Where line draws the spans it leaves CurrentPoint at the last one's end too.
    d.state.current = {wrap16(x + last_q * z), wrap16(y - last_p * z)};
    return;
  }
  for_each_row_pair(place.rp, [&](std::int32_t p, std::int32_t q) {
    if (place.on_screen) row_pair_on_screen(d, place.column, place.row, p, q);
    else row_pair(d, x, y, p, q, z, place.inside);
    last_p = p;
    last_q = q;
  });
  if (place.inside) d.state.current = {wrap16(x + last_q * z), wrap16(y - last_p * z)};
}

}  // namespace doz::curves
