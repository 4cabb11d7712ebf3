// The blitter's primitives against a pixel-at-a-time model, on seeded random cases over
// a screen of random bytes, under each combining step: runs, rows, row masks, row
// pairs, the line pen and the climbing bytes of characters. The model knows only "pixel (x, y) is bit
// 7 - x % 8 of byte RowTable[y] + x / 8".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "raster/blitter.h"
#include "support/screen_difference.h"
#include "support/rig.h"

namespace doz::raster {
namespace {

enum class Step { Or, Xor, Clear };

// The pixel model: combines one pixel of a 32 KB copy of display memory.
void model_pixel(std::vector<std::uint8_t>& fb, Step step, int x, int y) {
  std::uint8_t& byte = fb[RowTable[static_cast<std::size_t>(y)] + static_cast<std::size_t>(x / 8)];
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  switch (step) {
    case Step::Or: byte = static_cast<std::uint8_t>(byte | bit); break;
    case Step::Xor: byte = static_cast<std::uint8_t>(byte ^ bit); break;
    case Step::Clear: byte = static_cast<std::uint8_t>(byte & ~bit); break;
  }
}

// A rig whose display holds random bytes, and the model's copy of them.
struct Screen {
  testing::Rig rig;
  std::vector<std::uint8_t> model;
  explicit Screen(std::mt19937& rng) {
    for (std::uint32_t i = 0; i < kDisplayBytes; ++i) rig.fb()[i] = static_cast<std::uint8_t>(rng());
    model.assign(rig.fb(), rig.fb() + kDisplayBytes);
  }
  std::string difference() { return testing::screen_difference(rig.fb(), model.data(), "blitter", "model"); }
};

// Calls body(Blitter<Op>, step) for each of the three combining steps.
template <class Body>
void for_each_step(Driver& d, Body body) {
  body(Blitter<OrOp>(d), Step::Or);
  body(Blitter<XorOp>(d), Step::Xor);
  body(Blitter<ClearOp>(d), Step::Clear);
}

int between(std::mt19937& rng, int lo, int hi) {
  return lo + static_cast<int>(rng() % static_cast<std::uint32_t>(hi - lo + 1));
}

TEST(Blitter, RunsMatchThePixelModel) {
  std::mt19937 rng(24);
  Screen s(rng);
  for (int n = 0; n < 400; ++n) {
    for_each_step(s.rig.d(), [&](auto b, Step step) {
      // Horizontal runs of every length from a few bytes' worth down to one pixel.
      const int x1 = between(rng, 0, 719), x2 = std::min(719, x1 + between(rng, 0, n % 2 ? 30 : 719));
      const int y = between(rng, 0, 351);
      b.horizontal_run(x1, y, x2);
      for (int x = x1; x <= x2; ++x) model_pixel(s.model, step, x, y);
      const int x = between(rng, 0, 719), y1 = between(rng, 0, 351), y2 = std::min(351, y1 + between(rng, 0, 351));
      b.vertical_run(x, y1, y2);
      for (int r = y1; r <= y2; ++r) model_pixel(s.model, step, x, r);
      // Diagonals either way, from either end.
      const int length = between(rng, 0, 120), dx = rng() % 2 ? 1 : -1;
      const int cx = dx > 0 ? between(rng, 0, 719 - length) : between(rng, length, 719);
      const int cy = between(rng, 0, 351 - length);
      if (rng() % 2) b.diagonal_run(cx, cy, cx + dx * length, cy + length);
      else b.diagonal_run(cx + dx * length, cy + length, cx, cy);
      for (int k = 0; k <= length; ++k) model_pixel(s.model, step, cx + dx * k, cy + k);
    });
    const std::string d = s.difference();
    ASSERT_TRUE(d.empty()) << "case " << n << ": " << d;
  }
}

TEST(Blitter, RowsRowMasksAndRowPairsMatchThePixelModel) {
  std::mt19937 rng(2424);
  Screen s(rng);
  for (int n = 0; n < 400; ++n) {
    for_each_step(s.rig.d(), [&](auto b, Step step) {
      const int y = between(rng, 0, 351), x1 = between(rng, 0, 719), x2 = between(rng, x1, 719);
      const int x = between(rng, 0, 719);
      b.row(y).span(x1, x2);
      b.row(y).pixel(x);
      for (int c = x1; c <= x2; ++c) model_pixel(s.model, step, c, y);
      model_pixel(s.model, step, x, y);
      // A row mask of one run or of several.
      std::uint64_t bits = n % 3 == 0 ? (~std::uint64_t{0} >> between(rng, 0, 40)) << between(rng, 0, 20)
                                      : (std::uint64_t{rng()} << 32 | rng());
      if (bits == 0) bits = 1;
      const int left = between(rng, 0, 719 - 63);
      b.row(y).runs(left, bits);
      for (int k = 0; k < 64; ++k)
        if ((bits >> (63 - k)) & 1) model_pixel(s.model, step, left + k, y);
      // A row pair, p = 0 (the centre row twice) among them.
      const int q = between(rng, 0, n % 2 ? 12 : 300), p = n % 5 == 0 ? 0 : between(rng, 0, 170);
      const int column = between(rng, q, 719 - q), row = between(rng, p, 347 - p);
      b.row_pair(column, row, p, q);
      for (int c = column - q; c <= column + q; ++c) {
        model_pixel(s.model, step, c, row + p);
        model_pixel(s.model, step, c, row - p);
      }
    });
    const std::string d = s.difference();
    ASSERT_TRUE(d.empty()) << "case " << n << ": " << d;
  }
}

// A pen walked at random, a column or a row a step either way, each pixel plotted with a
// keep mask of 0xFF or 0x00 (a dash's gap), both kinds of pen.
TEST(Blitter, PensWalkLikeThePixelModel) {
  std::mt19937 rng(240);
  Screen s(rng);
  for (int n = 0; n < 200; ++n) {
    for_each_step(s.rig.d(), [&](auto b, Step step) {
      int x = between(rng, 100, 619), y = between(rng, 100, 251);
      auto walk = [&](auto pen) {
        for (int k = 0; k < 80; ++k) {
          const bool keep = rng() % 4 != 0;
          pen.plot(keep ? 0xFF : 0x00);
          if (keep) model_pixel(s.model, step, x, y);
          const int move = static_cast<int>(rng() % 4);
          const int sign = move % 2 ? 1 : -1;
          if (move < 2) {
            pen.step_column(sign);
            x += sign;
          } else {
            pen.step_row(sign);
            y += sign;
          }
        }
      };
      if (n % 2) walk(b.shallow_pen(x, y));
      else walk(b.steep_pen(x, y));
    });
    const std::string d = s.difference();
    ASSERT_TRUE(d.empty()) << "case " << n << ": " << d;
  }
}

// Bytes climbing up from a bottom row at any column, cut per pixel at the screen's
// sides and below row 351.
TEST(Blitter, ClimbingBytesMatchThePixelModel) {
  std::mt19937 rng(4224);
  Screen s(rng);
  for (int n = 0; n < 400; ++n) {
    for_each_step(s.rig.d(), [&](auto b, Step step) {
      std::uint8_t bytes[10];
      for (auto& v : bytes) v = static_cast<std::uint8_t>(rng());
      const int count = between(rng, 1, 10);
      const int column = between(rng, -10, 725), bottom = between(rng, count - 1, 360);
      b.bytes_up(column, bottom, bytes, count);
      for (int k = 0; k < count; ++k) {
        const int y = bottom - k;
        if (y > 351) continue;
        for (int j = 0; j < 8; ++j) {
          const int x = column + j;
          if ((bytes[k] & (0x80 >> j)) != 0 && x >= 0 && x <= 719) model_pixel(s.model, step, x, y);
        }
      }
    });
    const std::string d = s.difference();
    ASSERT_TRUE(d.empty()) << "case " << n << ": " << d;
  }
}

}  // namespace
}  // namespace doz::raster
