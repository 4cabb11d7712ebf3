// The midpoint circle recurrence, the one every circle walks: outline circles and
// obrounds (for_each_octant_point) and discs (for_each_row_pair in disc_rows.h). It
// runs in 32 bits: its 16-bit form overflows for radii above about 16000 pixels, and in
// 32 bits it gives the same values wherever 16 bits suffice.
#pragma once
#include <cstdint>

namespace doz::curves {

// The octant point (x, y) of a circle of radius r, from (0, r) on, one step of x at a time.
struct CircleStep {
  std::int32_t x = 0;
  std::int32_t y;
  std::int32_t decision;
  std::int32_t e = 1;  // raised before use: the first straight increment is 3
  std::int32_t s;      // and the first diagonal increment 5 - 2r

  [[gnu::always_inline]] explicit constexpr CircleStep(std::int32_t r) : y(r), decision(1 - r), s(1 - 2 * r) {}

  // y falls with the next step.
  [[gnu::always_inline]] constexpr bool y_falls() const { return decision >= 0; }

  [[gnu::always_inline]] constexpr void next() {
    e += 2;
    if (decision < 0) {
      s += 2;
      decision += e;
    } else {
      s += 4;
      decision += s;
      --y;
    }
    ++x;
  }

  // next() with the fall worked out by masks rather than a branch, for a walk whose body
  // does not branch on it: where the fall's pattern is irregular its branch is often
  // mispredicted. (Written as selects, the compiler makes the branch again.) As e is
  // 2x + 1 and s is e - 2y, the increment is the diagonal one, 2(x - y) + 5, plus
  // 2y - 2 where y stays (the straight one, 2x + 3): the decision waits for three
  // operations a step.
  [[gnu::always_inline]] constexpr void next_by_masks() {
    const std::int32_t stays = decision >> 31;  // all ones where y stays, 0 where it falls
    decision += 2 * (x - y) + 5;
    decision += stays & (2 * y - 2);
    e += 2;
    s += 4 + 2 * stays;
    y -= 1 + stays;
    ++x;
  }
};

// point(x, y) for every octant point of a circle of radius r: from (0, r) while x < y,
// and the point where x meets y, if the walk lands on it. One place calls `point`, so
// that the compiler keeps its body in the loop.
template <class Point>
[[gnu::always_inline]] inline void for_each_octant_point(std::int32_t r, Point&& point) {
  CircleStep c(r);
  for (bool last = false;;) {
    point(c.x, c.y);
    if (last) break;
    c.next();
    if (c.x < c.y) continue;
    if (c.x > c.y) break;
    last = true;  // x = y: its images once more
  }
}

}  // namespace doz::curves
