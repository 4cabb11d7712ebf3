// Pixel-at-a-time models of the line rasterisers for the tests: the midpoint walk of
// the whole line in wide integers, every pixel addressed by the plain bank formula and
// kept when it lands in columns 0-719, rows 0-351. Used by the screen_line and dashed
// line tests to check the fast paths bit for bit.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace doz::testing {

struct Display {
  std::array<std::uint8_t, 0x8000> bytes{};
};

// Combines the pixel's bit into the model display; `xor_mode` inverts, else sets.
inline void model_plot(Display& m, std::int64_t x, std::int64_t y, bool xor_mode) {
  if (x < 0 || x > 719 || y < 0 || y > 351) return;
  const std::size_t at = static_cast<std::size_t>((y % 4) * 0x2000 + (y / 4) * 90 + x / 8);
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  m.bytes[at] = static_cast<std::uint8_t>(xor_mode ? m.bytes[at] ^ bit : m.bytes[at] | bit);
}

// Visits the pixels of the line in walking order: x-major (from the left) when
// |dx| > |dy|, or |dx| = |dy| and `diagonals_x_major`; else y-major from the top. At a
// decision value of 0 the minor coordinate stays.
template <class Visit>
void model_walk(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, bool diagonals_x_major,
                Visit visit) {
  const std::int64_t dx = std::llabs(x2 - x1);
  const std::int64_t dy = std::llabs(y2 - y1);
  if (dx > dy || (dx == dy && diagonals_x_major)) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const std::int64_t s = y1 <= y2 ? 1 : -1;
    std::int64_t d = 2 * dy - dx;
    for (std::int64_t x = x1, y = y1;; ++x) {
      visit(x, y);
      if (x >= x2) return;
      if (d > 0) {
        y += s;
        d += 2 * dy - 2 * dx;
      } else {
        d += 2 * dy;
      }
    }
  }
  if (y1 > y2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const std::int64_t s = x1 <= x2 ? 1 : -1;
  std::int64_t d = 2 * dx - dy;
  for (std::int64_t x = x1, y = y1;; ++y) {
    visit(x, y);
    if (y >= y2) return;
    if (d > 0) {
      x += s;
      d += 2 * dx - 2 * dy;
    } else {
      d += 2 * dx;
    }
  }
}

inline void model_screen_line(Display& m, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              bool xor_mode) {
  model_walk(x1, y1, x2, y2, false, [&](std::int64_t x, std::int64_t y) { model_plot(m, x, y, xor_mode); });
}

// Dashed: pixels 0, 1 of every four along the walk, counted from its start.
inline void model_styled_line(Display& m, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                              bool xor_mode) {
  std::int64_t step = 0;
  model_walk(x1, y1, x2, y2, true, [&](std::int64_t x, std::int64_t y) {
    if ((step++ & 3) < 2) model_plot(m, x, y, xor_mode);
  });
}

inline bool same_display(const Display& m, const std::uint8_t* fb) {
  return std::memcmp(m.bytes.data(), fb, m.bytes.size()) == 0;
}

// Random end points: mostly on screen, with horizontal, vertical and diagonal lines
// made often enough to exercise their paths.
struct LineCase {
  std::int16_t x1, y1, x2, y2;
};

inline LineCase random_screen_line(std::mt19937& rng) {
  std::uniform_int_distribution<int> col(0, 719), row(0, 351), kind(0, 5), len(-200, 200);
  LineCase c{static_cast<std::int16_t>(col(rng)), static_cast<std::int16_t>(row(rng)),
             static_cast<std::int16_t>(col(rng)), static_cast<std::int16_t>(row(rng))};
  const int k = kind(rng);
  if (k == 1) c.y2 = c.y1;
  if (k == 2) c.x2 = c.x1;
  if (k == 3) {  // a diagonal kept on screen
    const int n = len(rng);
    const int sx = (n & 1) ? 1 : -1;
    int t = std::abs(n);
    while (t > 0 && (c.x1 + sx * t < 0 || c.x1 + sx * t > 719 || c.y1 + t > 351)) --t;
    c.x2 = static_cast<std::int16_t>(c.x1 + sx * t);
    c.y2 = static_cast<std::int16_t>(c.y1 + t);
  }
  if (k == 4) {  // short lines, where ties and single bytes are common
    c.x2 = static_cast<std::int16_t>(std::clamp(c.x1 + len(rng) / 20, 0, 719));
    c.y2 = static_cast<std::int16_t>(std::clamp(c.y1 + len(rng) / 20, 0, 351));
  }
  return c;
}

// Any 16-bit end points, biased toward lines that cross the screen from far away.
inline LineCase random_wild_line(std::mt19937& rng) {
  std::uniform_int_distribution<int> any(-32768, 32767), near(-2000, 2700), kind(0, 3);
  auto pick = [&](bool far) { return static_cast<std::int16_t>(far ? any(rng) : near(rng)); };
  const int k = kind(rng);
  LineCase c{pick(k == 0), pick(k == 0), pick(k != 2), pick(k != 2)};
  if (k == 3) c.y2 = c.y1;
  return c;
}

}  // namespace doz::testing
