// filled_circle: the midpoint recurrence in pixel units, each octant step handing one
// or two row pairs to the world line routine, which clips and maps every span; a disc
// wholly inside the window skips the clipping, and one wholly on the screen the mapping.
#include "curves/filled_circle.h"

#include <doz/lines/line_mode.h>
#include <doz/lines/world_lines.h>
#include "curves/arith.h"
#include "curves/zoom.h"
#include "lines/world_segment.h"
#include "raster/frame_buffer.h"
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

}  // namespace

void filled_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r) {
  d.state.current = {x, y};
  const state::ClipWindow& w = d.state.window;
  if (wrap16(x - r) > w.xmax || wrap16(x + r) < w.xmin || wrap16(y - r) > w.ymax ||
      wrap16(y + r) < w.ymin)
    return;
  // Zero draws nothing; a negative radius has no meaning and draws nothing either.
  if (r <= 0) return;

  const std::int32_t z = effective_zoom(d);
  const std::int32_t rp = r / z;  // the radius in pixels
  // The disc's world extent, without wrap-around: wholly inside, no span needs clipping.
  const std::int32_t reach = rp * z;
  const bool inside = std::int32_t{x} - reach >= w.xmin && std::int32_t{x} + reach <= w.xmax &&
                      std::int32_t{y} - reach >= w.ymin && std::int32_t{y} + reach <= w.ymax;
  // An inside disc whose pixels are all on the screen needs no mapping per span where
  // the mapping is exactly v / ZoomFactor over the disc (always at zoom 1; at other
  // factors within the part of the ZoomTable that set_zoom built): span (p, q) is then
  // the centre's pixel moved by p rows and q columns.
  const bool exact = d.state.zoom == 1 || d.state.zoom_table == 0 ||
                     (d.state.table_zoom == d.state.zoom && std::int32_t{x} + reach - w.xmin < state::zoom_span(d) &&
                      std::int32_t{y} + reach - w.ymin < state::zoom_span(d));
  const std::int32_t column =
      inside ? std::int32_t{state::zoom_map(d, static_cast<std::uint16_t>(x - w.xmin))} + d.state.offset.x : 0;
  const std::int32_t row =
      inside ? std::int32_t{state::zoom_map(d, static_cast<std::uint16_t>(y - w.ymin))} + d.state.offset.y : 0;
  const bool on_screen = inside && exact && column - rp >= 0 && column + rp <= raster::kLastColumn &&
                         row - rp >= 0 && row + rp <= raster::kLastRow;
  std::int32_t last_p = 0;  // the last row pair drawn, for CurrentPoint
  std::int32_t last_q = 0;
  auto pair = [&](std::int32_t p, std::int32_t q) {
    if (on_screen) row_pair_on_screen(d, column, row, p, q);
    else row_pair(d, x, y, p, q, z, inside);
    last_p = p;
    last_q = q;
  };
  // The recurrence runs in 32 bits: its 16-bit form overflows for radii above about
  // 16000 pixels, and in 32 bits it gives the same values wherever 16 bits suffice.
  std::int32_t px = 0;
  std::int32_t py = rp;
  std::int32_t decision = 1 - rp;
  std::int32_t e = 1;  // raised before use: the first straight increment is 3
  std::int32_t s = 1 - 2 * rp;  // and the first diagonal increment 5 - 2rp
  for (;;) {
    pair(px, py);
    e += 2;
    if (decision < 0) {
      s += 2;
      decision += e;
    } else {
      // The rows at +-py are drawn only as py is about to fall, with the widest px.
      pair(py, px);
      s += 4;
      decision += s;
      --py;
    }
    ++px;
    if (px < py) continue;
    if (px == py) pair(px, py);
    break;
  }
  if (inside) d.state.current = {wrap16(x + last_q * z), wrap16(y - last_p * z)};
}

}  // namespace doz::curves
