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

namespace doz::curves {

namespace {

using state::Point;

enum class Direction : std::uint8_t { Horizontal, Vertical, Diagonal, General };

Point offset_point(std::int16_t x, std::int16_t y, std::int32_t ox, std::int32_t oy) {
  return {wrap16(x + ox), wrap16(y + oy)};
}

// n / L rounded to the nearest quotient, halves up.
std::int32_t nearest_quotient(std::int32_t n, std::int32_t length) {
  std::int32_t q = floor_div(n, length);
  const std::int32_t remainder = n - q * length;
  if (2 * remainder >= length) ++q;
  return q;
}

// Nothing of the rectangle can show: wholly beside, above or below the window's part
// that is on screen.
bool rejected(const Driver& d, const Point (&corner)[4]) {
  std::int32_t least_x = corner[0].x, most_x = corner[0].x;
  std::int32_t least_y = corner[0].y, most_y = corner[0].y;
  for (const Point& p : corner) {
    least_x = min32(least_x, p.x);
    most_x = max32(most_x, p.x);
    least_y = min32(least_y, p.y);
    most_y = max32(most_y, p.y);
  }
  const state::ClipWindow& w = d.state.window;
  return least_x > w.xmax || most_x < w.xmin || least_y > last_visible_world_row(d) ||
         most_y < w.ymin;
}

void line_between(Driver& d, Point p, Point q) { lines::line(d, p.x, p.y, q.x, q.y); }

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
  Point corner[4];  // A, B at the start, C, D at the end
  if (dy == 0) {
    dir = Direction::Horizontal;
    corner[0] = offset_point(x1, y1, 0, h);
    corner[1] = offset_point(x1, y1, 0, -h);
    corner[2] = offset_point(x2, y1, 0, h);
    corner[3] = offset_point(x2, y1, 0, -h);
  } else if (dx == 0) {
    dir = Direction::Vertical;
    corner[0] = offset_point(x1, y1, -h, 0);
    corner[1] = offset_point(x1, y1, h, 0);
    corner[2] = offset_point(x1, y2, -h, 0);
    corner[3] = offset_point(x1, y2, h, 0);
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
    corner[0] = offset_point(x1, y1, ox, oy);
    corner[1] = offset_point(x1, y1, -ox, -oy);
    corner[2] = offset_point(x2, y2, ox, oy);
    corner[3] = offset_point(x2, y2, -ox, -oy);
    if (rejected(d, corner)) {
      // The end discs reach h past the corners along the segment and may still show in
      // the window; filled_circle clips them, so a disc wholly outside draws nothing.
      if (style == SegmentStyle::Rounded && h >= 2) draw_round_ends(d, x1, y1, x2, y2, h);
      d.state.current = {x2, y2};
      return;
    }
  }
  const Point& a = corner[0];
  const Point& b = corner[1];
  const Point& c = corner[2];
  const Point& e = corner[3];

  if (style == SegmentStyle::Outline) {
    line_between(d, a, b);
    line_between(d, a, c);
    line_between(d, e, b);
    line_between(d, e, c);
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
      raster::fill_rect(d, a.x < e.x ? a.x : e.x, a.y < e.y ? a.y : e.y, a.x < e.x ? e.x : a.x,
                        a.y < e.y ? e.y : a.y);
      break;
    case Direction::Diagonal:
      diagonal_band(d, x1, y1, x2, y2, ox, oy);
      break;
    case Direction::General:
      // Without a WorkBuffer there is nowhere to build the table: the figure is left
      // out whole, ends included, rather than drawn as two loose discs.
      body_drawn = span_fill(d, a, b, c, e,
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
