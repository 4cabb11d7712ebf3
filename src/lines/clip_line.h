// Clipping of a world segment to the ClipWindow: the OutCode of a point and clip_line
// (Cohen-Sutherland, integer intersections). Called by line_rel and styled_line_rel.
#pragma once
#include <cstdint>

#include <doz/data/draw_state.h>

namespace doz::lines {

// OutCode bits of a point against the window; 0 inside or on an edge.
inline constexpr std::uint8_t kAboveYmax = 8;
inline constexpr std::uint8_t kBelowYmin = 4;
inline constexpr std::uint8_t kRightOfXmax = 2;
inline constexpr std::uint8_t kLeftOfXmin = 1;

constexpr std::uint8_t out_code(const state::ClipWindow& w, state::Point p) {
  std::uint8_t code = 0;
  if (p.y > w.ymax) code = kAboveYmax;
  else if (p.y < w.ymin) code = kBelowYmin;
  if (p.x > w.xmax) code |= kRightOfXmax;
  else if (p.x < w.xmin) code |= kLeftOfXmin;
  return code;
}

// World units. False when nothing of p1-p2 lies in the window; otherwise both points
// are moved into it (possibly exchanged). Each edge crossing costs one product and one
// quotient, truncated toward zero.
bool clip_line(const state::ClipWindow& w, state::Point& p1, state::Point& p2);

}  // namespace doz::lines
