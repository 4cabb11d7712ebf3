// thick_segment and thick_segment_rel: the corners of the swept rectangle by direction
// class, the rejection test, the outline, the axis-parallel rectangle fill, the band of
// diagonal lines, the general span fill and the rounded ends.
#include <doz/curves/thick_segments.h>

#include <doz/lines/world_lines.h>
#include <doz/platform/display.h>
#include <doz/raster/rectangles.h>
#include "curves/arith.h"
#include "curves/diagonal_band.h"
#include "curves/filled_circle.h"
#include "curves/rounded_bar.h"
#include "curves/segment_span_fill.h"
#include "curves/span_table.h"
#include "lines/world_segment.h"

namespace doz::curves {

namespace {

using state::Point;

enum class Direction : std::uint8_t { Horizontal, Vertical, Diagonal, General };

// Corners in 32 bits: near the ends of the 16-bit range a corner lies beyond them, and
// the figure is drawn where it lies, as the same figure moved inward with its window
// is, rather than with the corner wrapped round to the far end.
WidePoint offset_point(std::int16_t x, std::int16_t y, std::int32_t ox, std::int32_t oy) { return {x + ox, y + oy}; }

// A corner's coordinate brought into the 16-bit range, for the rectangle fills, which
// cut at the window (inside that range) all the same.
std::int16_t saturated(std::int32_t v) { return static_cast<std::int16_t>(v < -0x8000 ? -0x8000 : v > 0x7FFF ? 0x7FFF : v); }

// n / L rounded to the nearest quotient, halves up.
std::int32_t nearest_quotient(std::int32_t n, std::int32_t length) {
  std::int32_t q = floor_div(n, length);
  const std::int32_t remainder = n - q * length;
  if (2 * remainder >= length) ++q;
  return q;
}

// Nothing of the rectangle can show: wholly beside, above or below the window's part
// that is on screen.
bool rejected(const Driver& d, const WidePoint (&corner)[4]) {
  std::int32_t least_x = corner[0].x, most_x = corner[0].x;
  std::int32_t least_y = corner[0].y, most_y = corner[0].y;
#pragma GCC unroll 1
  for (const WidePoint& p : corner) {
    least_x = min32(least_x, p.x);
    most_x = max32(most_x, p.x);
    least_y = min32(least_y, p.y);
    most_y = max32(most_y, p.y);
  }
  const state::ClipWindow& w = d.state.window;
  return least_x > w.xmax || most_x < w.xmin || least_y > last_visible_world_row(d) ||
         most_y < w.ymin;
}

// One side of the outline. An end beyond the 16-bit range: the part that line would
// draw with the figure and the window moved together until both fit, which is the same
// on the screen since the mapping takes only offsets from the window.
void line_between(Driver& d, const WidePoint& p, const WidePoint& q) {
  if (fits16(p) && fits16(q)) {
    lines::line(d, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y), static_cast<std::int16_t>(q.x),
                static_cast<std::int16_t>(q.y));
    return;
  }
  Point p1;
  Point p2;
  if (visible_part_wide(d.state.window, p, q, p1, p2)) lines::draw_inside(d, p1, p2);
}

// Filled circles of radius h at the end point, then at the start point.
void draw_round_ends(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                     std::int32_t h) {
  filled_circle(d, x2, y2, static_cast<std::int16_t>(h));
  filled_circle(d, x1, y1, static_cast<std::int16_t>(h));
}

}  // namespace

std::int32_t segment_length(std::int32_t dx, std::int32_t dy) {
  const std::uint32_t adx = static_cast<std::uint32_t>(abs32(dx));
  const std::uint32_t ady = static_cast<std::uint32_t>(abs32(dy));
  const std::uint32_t a = adx < ady ? adx : ady;
  const std::uint32_t b = adx < ady ? ady : adx;
  const std::uint32_t n = a * a + b * b;  // at most 2^31
  std::uint32_t g = b;
  for (int step = 0; step < 8; ++step) {
    std::uint32_t q = n / g;
    if (2 * (n % g) >= g) ++q;
    std::uint32_t next = (g + q) / 2;
    if (next < 1) next = 1;
    if (next == g) break;
    g = next;
  }
  return static_cast<std::int32_t>(g);
}

std::int32_t diagonal_half_offset(std::int32_t odd_width) {
  const std::int32_t k = floor_div(odd_width * 7071 + 5000, 10000);  // w' / sqrt 2, rounded
  return k >> 1;
}

void thick_segment_odd(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                       std::int16_t y2, std::int32_t odd_width, SegmentStyle style) {
  const std::int32_t h = odd_width >> 1;
  const std::int16_t dx = wrap16(x2 - x1);
  const std::int16_t dy = wrap16(y2 - y1);

  Direction dir;
  std::int32_t ox = 0;
  std::int32_t oy = 0;
  // The corners are the ends moved by (ox, oy) and by -(ox, oy): (0, h) across a
  // horizontal segment, (-h, 0) across a vertical one.
  if (dy == 0) {
    dir = Direction::Horizontal;
    oy = h;
  } else if (dx == 0) {
    dir = Direction::Vertical;
    ox = -h;
  } else {
    const std::int32_t adx = abs32(dx);
    const std::int32_t ady = abs32(dy);
    if (adx == ady) {
      dir = Direction::Diagonal;
      const std::int32_t h45 = diagonal_half_offset(odd_width);
      ox = dy > 0 ? h45 : -h45;
      oy = dx < 0 ? h45 : -h45;
    } else {
      dir = Direction::General;
      const std::int32_t length = segment_length(dx, dy);
      ox = sign_of(dy) * (nearest_quotient(odd_width * ady, length) >> 1);
      oy = -sign_of(dx) * (nearest_quotient(odd_width * adx, length) >> 1);
    }
  }
  const WidePoint corner[4] = {offset_point(x1, y1, ox, oy), offset_point(x1, y1, -ox, -oy),
                               offset_point(x2, y2, ox, oy), offset_point(x2, y2, -ox, -oy)};  // A, B, C, D
  if (dir == Direction::Diagonal || dir == Direction::General) {
    if (rejected(d, corner)) {
      // The end discs reach h past the corners along the segment and may still show in
      // the window; filled_circle clips them, so a disc wholly outside draws nothing.
      if (style == SegmentStyle::Rounded && h >= 2) draw_round_ends(d, x1, y1, x2, y2, h);
      d.state.current = {x2, y2};
      return;
    }
  }
  const WidePoint& a = corner[0];
  const WidePoint& e = corner[3];

  if (style == SegmentStyle::Outline) {
#pragma GCC unroll 1
    for (const auto& side : kOutlineSides) line_between(d, corner[side[0]], corner[side[1]]);
    d.state.current = {x2, y2};
    return;
  }

  bool body_drawn = true;
  switch (dir) {
    case Direction::Horizontal:
      // On the host, in OR mode, a rounded bar on the screen as one figure.
      if (platform::kRoomForFastPaths && style == SegmentStyle::Rounded && h >= 2 && rounded_bar(d, x1, x2, y1, h)) {
        d.state.current = {x2, y2};
        return;
      }
      [[fallthrough]];
    case Direction::Vertical:
      // On the host, in OR mode, a rounded column on the screen as one figure.
      if (platform::kRoomForFastPaths && dir == Direction::Vertical && style == SegmentStyle::Rounded && h >= 2 &&
          rounded_column(d, x1, y1, y2, h)) {
        d.state.current = {x2, y2};
        return;
      }
      raster::fill_rect(d, saturated(min32(a.x, e.x)), saturated(min32(a.y, e.y)), saturated(max32(a.x, e.x)),
                        saturated(max32(a.y, e.y)));
      break;
    case Direction::Diagonal:
      diagonal_band(d, x1, y1, x2, y2, ox, oy);
      break;
    case Direction::General:
      // Without a WorkBuffer there is nowhere to build the table: the figure is left
      // out whole, ends included, rather than drawn as two loose discs.
      body_drawn = span_fill(d, corner,
                             RoundEnds{{x1, y1}, {x2, y2}, style == SegmentStyle::Rounded && h >= 2 ? h : 0});
      break;
  }
  if (body_drawn && style == SegmentStyle::Rounded && h >= 2) draw_round_ends(d, x1, y1, x2, y2, h);
  d.state.current = {x2, y2};
}

void thick_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int16_t w, std::uint16_t style) {
  thick_segment_odd(d, x1, y1, x2, y2, std::int32_t{w} | 1, segment_style(style));
}

void thick_segment_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t w,
                       std::uint16_t style) {
  const Point p = d.state.current;
  thick_segment(d, p.x, p.y, wrap16(p.x + dx), wrap16(p.y + dy), w, style);
}

}  // namespace doz::curves
