// The midpoint line stepper: the decision of a line in major/minor terms, one major
// step at a time. Every walk of a straight line goes through it: screen lines, styled
// lines, the cut-down walk of lines off the screen, and the curves' edge walks.
#pragma once
#include <cstdint>

namespace doz::lines {

// A line of n major and m minor pixels, 0 <= m <= n. The minor coordinate moves when
// the decision is above 0 (the midpoint rule, halves rounded toward the start). Walked
// from the far end of a line, the minor coordinate must move at a decision of 0 as
// well, to keep every pixel where the walk from the near end puts it: the decision
// then starts one higher.
struct MidpointStep {
  std::int32_t decision;
  std::int32_t straight;  // added on a step of the major coordinate alone
  std::int32_t diagonal;  // added on a step of both

  [[gnu::always_inline]] constexpr MidpointStep(std::int32_t n, std::int32_t m, bool from_far_end = false)
      : decision(2 * m - n + (from_far_end ? 1 : 0)), straight(2 * m), diagonal(2 * m - 2 * n) {}
  // The same line resumed at a later pixel whose decision its caller worked out.
  [[gnu::always_inline]] static constexpr MidpointStep resumed(std::int32_t n, std::int32_t m,
                                                               std::int32_t decision) {
    MidpointStep s(n, m);
    s.decision = decision;
    return s;
  }

  // One major step: true when the minor coordinate moves with it.
  [[gnu::always_inline]] constexpr bool next() {
    if (decision > 0) {
      decision += diagonal;
      return true;
    }
    decision += straight;
    return false;
  }
};

}  // namespace doz::lines
