// The filled circle's row pairs: the circle recurrence handing each row pair (p, q) to
// its caller in order. Used by filled_circle, the rounded bar and the segment span
// fill's meet_disc; the pairs on the screen go to the blitter's row_pair.
#pragma once
#include <cstdint>

#include "curves/circle_step.h"

namespace doz::curves {

// pair(p, q) for every row pair of a disc of rp pixels, in the order the spans are
// drawn: (X, Y) per octant step, (Y, X) where Y is about to fall, (X, Y) once more when
// X meets Y. The first pair has p = 0: the centre row comes twice.
template <class Pair>
[[gnu::always_inline]] inline void for_each_row_pair(std::int32_t rp, Pair&& pair) {
  CircleStep c(rp);
  for (;;) {
    pair(c.x, c.y);
    // The rows at +-y are drawn only as y is about to fall, with the widest x.
    if (c.y_falls()) pair(c.y, c.x);
    c.next();
    if (c.x < c.y) continue;
    if (c.x == c.y) pair(c.x, c.y);
    break;
  }
}

}  // namespace doz::curves
