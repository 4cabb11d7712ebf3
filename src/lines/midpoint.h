// The midpoint line stepper: the decision of a line in major/minor terms, one major
// step at a time. Every walk of a straight line goes through it: screen lines, styled
// lines, the cut-down walk of lines off the screen, and the curves' edge walks.
#pragma once
#include <array>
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

// The minor offsets of a line's pixels in closed form, one a major step, with no
// branch: for short lines, whose steps follow no pattern the processor could learn,
// where each mispredicted branch of the decision costs more than a pixel. The offset
// of pixel i is s * k(i), k(i) = floor((2im + c) / 2n), with c = n - 1 (a tie keeps
// the minor coordinate) or, walked from the far end, n (a tie moves it): the same
// pixels as MidpointStep's. The quotient is a product by 2^32 / 2n rounded up, whose
// top 32 bits are exact while the numerator times that rounding's error stays below
// 2^32 (here below 2^14 times 2^7).
struct MidpointRamp {
  // Lines of at most this many major steps.
  static constexpr std::int32_t kLongest = 63;
  // ceil(2^32 / 2n) for n from 1 to kLongest (entry 0 unused).
  static constexpr auto kReciprocal = [] {
    std::array<std::uint64_t, kLongest + 1> t{};
    for (std::uint64_t n = 1; n <= kLongest; ++n) t[static_cast<std::size_t>(n)] = ((std::uint64_t{1} << 32) + 2 * n - 1) / (2 * n);
    return t;
  }();

  std::int64_t at;    // the numerator times the reciprocal, for the next pixel
  std::int64_t step;  // and its change a pixel

  // 1 <= n <= kLongest, 0 <= m <= n; `s` is the minor direction, +1 or -1. A falling
  // offset runs as 2^32 - 1 less the rising one, whose top bits are then -k(i).
  [[gnu::always_inline]] MidpointRamp(std::int32_t n, std::int32_t m, bool from_far_end, std::int32_t s) {
    const auto r = static_cast<std::int64_t>(kReciprocal[static_cast<std::uint32_t>(n)]);
    const std::int64_t first = (n - 1 + (from_far_end ? 1 : 0)) * r;
    const std::int64_t up = 2 * m * r;
    const std::int64_t falling = s >> 31;  // 0 or -1, so that the direction costs no branch
    at = (first ^ falling) + (falling & (std::int64_t{1} << 32));
    step = (up ^ falling) - falling;
  }
  // The offset of the next pixel, the first's 0.
  [[gnu::always_inline]] std::int32_t next() {
    const auto k = static_cast<std::int32_t>(at >> 32);
    at += step;
    return k;
  }
};

}  // namespace doz::lines
