// line, line_rel, move_to and move_rel: the current point moves first, to the unclipped
// end; axis-parallel lines are clamped to the window, others go through clip_line; the
// visible part is mapped and drawn by screen_line (plot_pixel for a single pixel).
#include <doz/lines/world_lines.h>

#include <algorithm>

#include "lines/clip_line.h"
#include "lines/screen_line.h"
#include "lines/screen_line_paths.h"
#include "lines/world_segment.h"
#include "raster/mode_choice.h"
#include "raster/pixels.h"
#include "state/mapping.h"

namespace doz::lines {

namespace {

// The part of [lo, hi] inside [min, max]; false when there is none.
bool clamp_range(std::int16_t& lo, std::int16_t& hi, std::int16_t min, std::int16_t max) {
  if (lo > max || hi < min) return false;
  lo = std::max(lo, min);
  hi = std::min(hi, max);
  return true;
}

}  // namespace

ScreenSegment map_zoomed(const Driver& d, state::Point p1, state::Point p2) {
  return {state::map_column(d, p1.x), state::map_row(d, p1.y), state::map_column(d, p2.x),
          state::map_row(d, p2.y)};
}

bool visible_part(const state::ClipWindow& w, state::Point& p1, state::Point& p2) {
  // Both ends inside: every path below would leave the segment as it is.
  if (inside(w, p1) && inside(w, p2)) return true;
  if (p1.x == p2.x) {
    if (p1.x < w.xmin || p1.x > w.xmax) return false;
    std::int16_t lo = std::min(p1.y, p2.y);
    std::int16_t hi = std::max(p1.y, p2.y);
    if (!clamp_range(lo, hi, w.ymin, w.ymax)) return false;
    p1.y = lo;
    p2.y = hi;
    return true;
  }
  if (p1.y == p2.y) {
    std::int16_t lo = std::min(p1.x, p2.x);
    std::int16_t hi = std::max(p1.x, p2.x);
    if (p1.y < w.ymin || p1.y > w.ymax || !clamp_range(lo, hi, w.xmin, w.xmax)) return false;
    p1.x = lo;
    p2.x = hi;
    return true;
  }
  return clip_line(w, p1, p2);
}

namespace {

// An end outside the window: the part inside, if any, is drawn. Out of line and taking
// the four coordinates as words, so that the common case below keeps them in registers.
[[gnu::noinline]] void draw_visible_part(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                         std::int16_t y2) {
  state::Point p1{x1, y1};
  state::Point p2{x2, y2};
  if (visible_part(d.state.window, p1, p2)) draw_inside(d, p1, p2);
}

// Both ends inside above zoom 1 on the host: mapped through the zoom table, out of line
// for the same reason.
[[gnu::noinline, maybe_unused]] void draw_zoomed(Driver& d, std::int16_t x1, std::int16_t y1,
                                                 std::int16_t x2, std::int16_t y2) {
  draw_inside(d, {x1, y1}, {x2, y2});
}

}  // namespace

// CurrentPoint goes to (x1, y1) and then by the difference to (x2, y2), which with the
// 16-bit wrap-around is (x2, y2) itself: set once, and the ends taken from the words,
// not read back from CurrentPoint. Both ends inside, the common case, is tested here.
void line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.state.current = {x2, y2};
  const state::ClipWindow& w = d.state.window;
  // An end outside is the rare case: said so, the compiler keeps the eight tests as one
  // compare and branch each.
  if (__builtin_expect(!inside(w, {x1, y1}) || !inside(w, {x2, y2}), 0))
    return draw_visible_part(d, x1, y1, x2, y2);
  if constexpr (platform::kRoomForFastPaths) {
    // On the host, zoom 1 is mapped here: each coordinate less the window's low edge
    // plus the screen offset; and the line is drawn without the call through the
    // mode's routines.
    if (d.state.zoom != 1) return draw_zoomed(d, x1, y1, x2, y2);
    const int dx = d.state.offset.x - w.xmin;
    const int dy = d.state.offset.y - w.ymin;
    const auto sx1 = static_cast<std::int16_t>(x1 + dx), sy1 = static_cast<std::int16_t>(y1 + dy);
    const auto sx2 = static_cast<std::int16_t>(x2 + dx), sy2 = static_cast<std::int16_t>(y2 + dy);
    raster::with_write_mode(d, [&](auto op) { paths::screen_line<decltype(op)>(d, sx1, sy1, sx2, sy2); });
  } else {
    draw_inside(d, {x1, y1}, {x2, y2});
  }
}

void line_rel(Driver& d, std::int16_t dx, std::int16_t dy) {
  const state::Point p1 = d.state.current;
  const state::Point p2 = offset_point(p1, dx, dy);
  line(d, p1.x, p1.y, p2.x, p2.y);
}

void move_to(Driver& d, std::int16_t x, std::int16_t y) { d.state.current = {x, y}; }

void move_rel(Driver& d, std::int16_t dx, std::int16_t dy) {
  d.state.current = offset_point(d.state.current, dx, dy);
}

}  // namespace doz::lines
