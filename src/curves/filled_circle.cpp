// filled_circle: the midpoint recurrence in pixel units, each octant step handing one
// or two row pairs to the world line routine, which clips and maps every span.
#include "curves/filled_circle.h"

#include <doz/lines/world_lines.h>
#include "curves/arith.h"
#include "curves/zoom.h"

namespace doz::curves {

namespace {

// The spans p pixel rows below and above the centre, q pixels either side of it, with
// both counts scaled back to world units so that each span lands on one pixel row.
void row_pair(Driver& d, std::int16_t x, std::int16_t y, std::int32_t p, std::int32_t q,
              std::int32_t z) {
  const std::int16_t left = wrap16(x - q * z);
  const std::int16_t right = wrap16(x + q * z);
  const std::int16_t below = wrap16(y + p * z);
  const std::int16_t above = wrap16(y - p * z);
  lines::line(d, left, below, right, below);
  lines::line(d, left, above, right, above);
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
  // The recurrence runs in 32 bits: its 16-bit form overflows for radii above about
  // 16000 pixels, and in 32 bits it gives the same values wherever 16 bits suffice.
  std::int32_t px = 0;
  std::int32_t py = rp;
  std::int32_t decision = 1 - rp;
  std::int32_t e = 1;  // raised before use: the first straight increment is 3
  std::int32_t s = 1 - 2 * rp;  // and the first diagonal increment 5 - 2rp
  for (;;) {
    row_pair(d, x, y, px, py, z);
    e += 2;
    if (decision < 0) {
      s += 2;
      decision += e;
    } else {
      // The rows at +-py are drawn only as py is about to fall, with the widest px.
      row_pair(d, x, y, py, px, z);
      s += 4;
      decision += s;
      --py;
    }
    ++px;
    if (px < py) continue;
    if (px == py) row_pair(d, x, y, px, py, z);
    break;
  }
}

}  // namespace doz::curves
