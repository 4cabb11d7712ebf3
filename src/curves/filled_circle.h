// filled_circle: a disc about a world centre, one world line per pixel row; place_disc:
// where such a disc lands on the screen; disc_span_columns: one span's columns. Called by
// obround (filled circles), thick_segment (rounded ends) and the segment span fill
// (which meets the end discs).
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include "curves/arith.h"
#include "state/mapping.h"

namespace doz::curves {

// A disc of world radius r about (x, y): its radius in pixels, and whether it lies
// wholly inside the window with the mapping exactly v / ZoomFactor over it (always at
// zoom 1; at other factors within the part of the ZoomTable that set_zoom built). Such
// a disc's span (p, q) covers columns column - q to column + q of rows row + p and
// row - p, (column, row) being the centre's pixel; on_screen: all of them on the screen.
struct DiscPlace {
  std::int32_t z = 1;  // the zoom factor the mapping applies
  std::int32_t rp = 0;  // [pixels]
  std::int32_t column = 0;  // of the centre, when exact
  std::int32_t row = 0;
  bool inside = false;  // wholly inside the window: no span needs clipping
  bool exact = false;   // inside, and mapped as v / ZoomFactor
  bool on_screen = false;
};

// r > 0.
DiscPlace place_disc(const Driver& d, std::int16_t x, std::int16_t y, std::int16_t r);

// The pixel columns of a disc's span of q pixels either side of world x, as line draws
// it: the world span x - q·z to x + q·z (in either order, as the 16-bit sums leave it)
// cut to the window's columns and mapped. False when it lies wholly beside the window.
inline bool disc_span_columns(const Driver& d, std::int16_t x, std::int32_t q, std::int32_t z, std::int32_t& left,
                              std::int32_t& right) {
  const state::ClipWindow& w = d.state.window;
  std::int16_t lo = wrap16(x - q * z);
  std::int16_t hi = wrap16(x + q * z);
  if (lo > hi) {
    const std::int16_t swap = lo;
    lo = hi;
    hi = swap;
  }
  if (lo > w.xmax || hi < w.xmin) return false;
  const std::int32_t a = state::map_column(d, lo < w.xmin ? w.xmin : lo);
  const std::int32_t b = state::map_column(d, hi > w.xmax ? w.xmax : hi);
  left = min32(a, b);
  right = max32(a, b);
  return true;
}

// World units. Sets CurrentPoint to the centre; a radius of 0 or below draws nothing.
void filled_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r);

}  // namespace doz::curves
