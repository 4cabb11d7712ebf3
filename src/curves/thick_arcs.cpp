// thick_arc: the sector's corners projected onto the inner and outer circles, its two
// radial edges and two arcs recorded into the SpanTable as least and greatest x per
// screen row, and each row drawn as one world line. The points are offsets from the
// centre, taken in 32 bits, so that a sector near the ends of the 16-bit range is drawn
// where it lies; the records end as world x.
#include <doz/curves/thick_arcs.h>

#include <utility>

#include <doz/lines/world_lines.h>
#include "curves/arith.h"
#include "curves/span_table.h"
#include "curves/zoom.h"
#include "state/mapping.h"

namespace doz::curves {

namespace {

using state::Point;

// Where the boundary points of one call go: the table and the centre they are
// offsets from.
struct ArcRecorder {
  Driver& d;
  SpanTable& table;
  std::int16_t xc;
  std::int16_t yc;
  std::int32_t top;  // window_top_row

  // The world row of an offset must be in the window; its screen row picks the record,
  // which keeps the least and greatest x offset of all rows drawn on that screen row.
  [[gnu::noinline]] void record(std::int32_t x, std::int32_t y) {
    const state::ClipWindow& w = d.state.window;
    const std::int32_t world_y = yc + y;
    if (world_y < w.ymin || world_y > w.ymax) return;
    const std::int32_t row =
        state::zoom_map(d, static_cast<std::uint16_t>(world_y - w.ymin)) + top;
    widen_span(table, row, static_cast<std::int16_t>(x));
  }
};

// T(n, m): n / m truncated toward zero.
std::int32_t truncated(std::int32_t n, std::int32_t m) { return n / m; }

// A straight walk with rounding from p0 to p1, one point per step of the longer axis.
void radial_edge(ArcRecorder& rec, Point p0, Point p1) {
  if (abs32(p1.x - p0.x) > abs32(p1.y - p0.y)) {
    if (p0.x > p1.x) std::swap(p0, p1);
    const std::int32_t dx = p1.x - p0.x;
    const std::int32_t dy = p1.y - p0.y;
    for (std::int32_t x = p0.x; x <= p1.x; ++x)
      rec.record(x, p0.y + truncated((x - p0.x) * dy + (dx >> 1), dx));
    return;
  }
  if (p0.y > p1.y) std::swap(p0, p1);
  const std::int32_t dx = p1.x - p0.x;
  const std::int32_t dy = p1.y - p0.y == 0 ? 1 : p1.y - p0.y;
  for (std::int32_t y = p0.y; y <= p1.y; ++y)
    rec.record(p0.x + truncated((y - p0.y) * dx + (dy >> 1), dy), y);
}

// The points of the circle of radius rho in the chosen half, one per row from y0 to y1.
void arc_rows(ArcRecorder& rec, std::int32_t side, std::int32_t rho, std::int32_t y0, std::int32_t y1) {
  if (y0 > y1) std::swap(y0, y1);
  // Rows outside the window record nothing: skip them before taking a root.
  const state::ClipWindow& w = rec.d.state.window;
  const std::uint32_t rho2 = static_cast<std::uint32_t>(rho * rho);
  for (std::int32_t y = y0; y <= y1; ++y) {
    const std::int32_t world_y = rec.yc + y;
    if (world_y < w.ymin || world_y > w.ymax) continue;
    rec.record(side * arc_sqrt(rho2 - static_cast<std::uint32_t>(y * y)), y);
  }
}

// A corner on the circle of radius rho in the direction (., v) of length len: its y is
// |v| rho / len rounded, halves away from zero; its x is recomputed on the circle.
Point corner(std::int32_t side, std::int32_t rho, std::int32_t v, std::int32_t len) {
  const auto scaled = static_cast<std::uint32_t>(2 * abs32(v)) * static_cast<std::uint32_t>(rho);
  const auto y = static_cast<std::int32_t>((scaled / static_cast<std::uint32_t>(len) + 1) / 2) * sign_of(v);
  const std::int32_t x = side * arc_sqrt(static_cast<std::uint32_t>(rho * rho - y * y));
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

}  // namespace

std::int32_t arc_sqrt(std::uint32_t n) {
  std::uint32_t g = n >= 65536 ? 32768 : n >= 16384 ? 128 : n >= 1024 ? 32 : n >= 64 ? 8 : 2;
  std::uint32_t next = g;
  for (int step = 0; step < 14; ++step) {
    next = (n / g + g + 1) / 2;
    if (next < 1) next = 1;
    if (next == g) break;
    g = next;
  }
  return static_cast<std::int32_t>(next);
}

HalfPlane choose_half_plane(std::int32_t sx, std::int32_t sy, std::int32_t ex, std::int32_t ey) {
  if (sx > 0) return ex >= 0 ? HalfPlane::Right : HalfPlane::None;
  if (sx < 0) return ex <= 0 ? HalfPlane::Left : HalfPlane::None;
  if (ex < 0) return HalfPlane::Left;
  if (ex > 0) return HalfPlane::Right;
  return sy > ey ? HalfPlane::Left : HalfPlane::Right;
}

void thick_arc(Driver& d, std::int16_t xc, std::int16_t yc, std::int16_t xs, std::int16_t ys,
               std::int16_t xe, std::int16_t ye, std::int16_t r, std::int16_t w) {
  const std::int16_t odd_width = static_cast<std::int16_t>(w | 1);
  if (r <= 0) return;
  const std::int16_t outer = wrap16(r + odd_width - 1);
  if (outer <= 0) return;  // the outer radius left the 16-bit range
  const state::ClipWindow& win = d.state.window;
  if (xc - outer > win.xmax || xc + outer < win.xmin || yc - outer > win.ymax || yc + outer < win.ymin) return;

  const std::int32_t sx = wrap16(xs - xc);
  const std::int32_t sy = wrap16(ys - yc);
  const std::int32_t ex = wrap16(xe - xc);
  const std::int32_t ey = wrap16(ye - yc);
  const HalfPlane half = choose_half_plane(sx, sy, ex, ey);
  if (half == HalfPlane::None) return;
  const std::int32_t side = half == HalfPlane::Right ? 1 : -1;

  // The table needs the WorkBuffer: without one (driver not open) nothing is drawn.
  SpanTable table;
  if (!start_span_table(d, table)) return;

  const std::int32_t ls = arc_sqrt(static_cast<std::uint32_t>(sx * sx) + static_cast<std::uint32_t>(sy * sy));
  const std::int32_t le = arc_sqrt(static_cast<std::uint32_t>(ex * ex) + static_cast<std::uint32_t>(ey * ey));
  const Point si = corner(side, r, sy, ls);
  const Point ei = corner(side, r, ey, le);
  const Point so = corner(side, outer, sy, ls);
  const Point eo = corner(side, outer, ey, le);

  const std::int32_t top = window_top_row(d);
  ArcRecorder rec{d, table, xc, yc, top};
  radial_edge(rec, si, so);
  radial_edge(rec, ei, eo);
  arc_rows(rec, side, r, si.y, ei.y);
  arc_rows(rec, side, outer, so.y, eo.y);

  // Each record, rewritten as world x, is drawn on the first world row of its screen row
  // (at zoom 1, the row itself), as a world line clipped to the window. A left end
  // beyond the window's is given as xmin and a right end beyond 32767 as 32767: line
  // cuts them there all the same.
  const auto z = static_cast<std::uint32_t>(effective_zoom(d));
  for (std::int32_t i = 0; i < table.count; ++i) {
    std::int16_t left;
    std::int16_t right;
    if (!span_of(table, i, left, right)) continue;
    rebase_span(table, i, left, right, xc);
    const std::int32_t x1 = xc + left;
    const std::int32_t x2 = xc + right;
    if (x1 > win.xmax || x2 < win.xmin) continue;
    // Pixel rows below the window's first row, times z world rows each, modulo 2^16.
    const auto rows_down = static_cast<std::uint32_t>(table.first_row + i - top);
    const std::int16_t world_y = wrap16(win.ymin + static_cast<std::int32_t>((rows_down * z) & 0xFFFF));
    lines::line(d, x1 < win.xmin ? win.xmin : static_cast<std::int16_t>(x1), world_y,
                x2 > 0x7FFF ? std::int16_t{0x7FFF} : static_cast<std::int16_t>(x2), world_y);
  }
}

}  // namespace doz::curves
