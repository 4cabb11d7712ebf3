// wide_line and wide_line_rel: three strokes through line and line_rel, the line and a
// copy one pixel to either side (offsets from WideLineOffsets), at zoom 1 and 2; at
// coarser zooms a plain line. And no_op3, which does nothing.
#include <doz/lines/wide_lines.h>

#include <array>
#include <cstdlib>

#include <doz/lines/world_lines.h>
#include "lines/world_segment.h"

namespace doz::lines {

namespace {

// Line classes of a line with both offsets non-zero, in table row order.
enum LineClass : int { kSteep = 0, kShallow = 1, kOppositeDiagonal = 2, kSameDiagonal = 3 };

// Per class, then again for u = 2: A start x, y; A end x, y; B start x, y; B end x, y
// [world units]. Diagonal copies are again exact diagonals, on the neighbouring ones.
constexpr std::array<std::array<std::int16_t, 8>, 8> WideLineOffsets = {{
    {-1, 0, -1, 0, 1, 0, 1, 0},  // steep
    {0, -1, 0, -1, 0, 1, 0, 1},  // shallow
    {-1, 0, 0, -1, 0, 1, 1, 0},  // opposite diagonal
    {0, -1, 1, 0, -1, 0, 0, 1},  // same diagonal
    {-2, 0, -2, 0, 2, 0, 2, 0},
    {0, -2, 0, -2, 0, 2, 0, 2},
    {-2, 0, 0, -2, 0, 2, 2, 0},
    {0, -2, 2, 0, -2, 0, 0, 2},
}};

LineClass line_class(std::int16_t dx, std::int16_t dy) {
  const int ax = std::abs(int{dx});
  const int ay = std::abs(int{dy});
  if (ay > ax) return kSteep;
  if (ax > ay) return kShallow;
  return (dx < 0) != (dy < 0) ? kOppositeDiagonal : kSameDiagonal;
}

std::int16_t add(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>(a + b); }
std::int16_t sub(std::int16_t a, std::int16_t b) { return static_cast<std::int16_t>(a - b); }

}  // namespace

void wide_line_rel(Driver& d, std::int16_t dx, std::int16_t dy) {
  if (d.state.zoom > 2) {
    line_rel(d, dx, dy);
    return;
  }
  // A zoom of 0 lies outside the data model; it offsets the copies as zoom 1 does.
  const auto u = static_cast<std::int16_t>(d.state.zoom == 2 ? 2 : 1);
  const state::Point p = d.state.current;
  if (dx == 0) {
    move_to(d, sub(p.x, u), p.y);
    line_rel(d, 0, dy);
    move_to(d, add(p.x, u), add(p.y, dy));
    line_rel(d, 0, static_cast<std::int16_t>(-dy));
    move_to(d, p.x, p.y);
    line_rel(d, 0, dy);
    return;
  }
  if (dy == 0) {
    move_to(d, p.x, sub(p.y, u));
    line_rel(d, dx, 0);
    move_to(d, add(p.x, dx), add(p.y, u));
    line_rel(d, static_cast<std::int16_t>(-dx), 0);
    move_to(d, p.x, p.y);
    line_rel(d, dx, 0);
    return;
  }
  const auto& o = WideLineOffsets[static_cast<std::size_t>(line_class(dx, dy) + (u == 2 ? 4 : 0))];
  const state::Point e = offset_point(p, dx, dy);
  line(d, add(p.x, o[0]), add(p.y, o[1]), add(e.x, o[2]), add(e.y, o[3]));
  line(d, add(p.x, o[4]), add(p.y, o[5]), add(e.x, o[6]), add(e.y, o[7]));
  line(d, p.x, p.y, e.x, e.y);
}

void wide_line(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  d.state.current = {x1, y1};
  wide_line_rel(d, static_cast<std::int16_t>(x2 - x1), static_cast<std::int16_t>(y2 - y1));
}

void no_op3(Driver&, std::uint16_t, std::uint16_t, std::uint16_t) {}

}  // namespace doz::lines
