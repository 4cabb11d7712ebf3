// The board workload: a fixed, seeded circuit board of tracks (thick segments with
// rounded ends in every direction) and pads (filled circles and obrounds), shown in a
// window smaller than the screen with part of the board outside it. Drawn by the
// driver (board_bench.cpp) and by cairo (cairo_bench.cpp) from this one description.
#pragma once
#include <cstdint>
#include <random>
#include <vector>

namespace doz::bench::board {

// The window on screen: world (0, 0) is pixel (kLeft, kTop); it shows kWidth x kHeight
// pixels whatever the zoom, and the board reaches kMargin pixels past every side.
inline constexpr int kLeft = 60;
inline constexpr int kTop = 24;
inline constexpr int kWidth = 600;
inline constexpr int kHeight = 300;
inline constexpr int kMargin = 60;

inline constexpr int kTracks = 2000;
inline constexpr int kPads = 800;

// Board coordinates in pixels at zoom 1; at zoom z every value is multiplied by z.
struct Track {
  int x1, y1, x2, y2, width;
};
struct Pad {
  int x, y, a, b;  // centre and half sizes: a == b is a round pad or via
};
struct Board {
  std::vector<Track> tracks;
  std::vector<Pad> pads;
};

inline Board make() {
  std::mt19937 random(15u);
  // Values from the engine's raw output, so that the board is the same with every
  // standard library.
  auto pick = [&random](int lo, int hi) { return lo + static_cast<int>(random() % unsigned(hi - lo + 1)); };
  Board b;
  for (int i = 0; i < kTracks; ++i) {
    const int x1 = pick(-kMargin, kWidth + kMargin);
    const int y1 = pick(-kMargin, kHeight + kMargin);
    const int length = pick(4, 90);
    int dx = 0, dy = 0;
    switch (pick(0, 9)) {
      case 0: case 1: case 2: dx = pick(0, 1) ? length : -length; break;  // horizontal
      case 3: case 4: case 5: dy = pick(0, 1) ? length : -length; break;  // vertical
      case 6: case 7:                                                      // diagonal
        dx = pick(0, 1) ? length : -length;
        dy = pick(0, 1) ? length : -length;
        break;
      default:  // any other direction
        dx = pick(-length, length);
        dy = pick(-length, length);
        break;
    }
    b.tracks.push_back({x1, y1, x1 + dx, y1 + dy, pick(4, 14)});
  }
  for (int i = 0; i < kPads; ++i) {
    const int x = pick(-kMargin, kWidth + kMargin);
    const int y = pick(-kMargin, kHeight + kMargin);
    const int r = pick(2, 9);
    switch (pick(0, 2)) {
      case 0: b.pads.push_back({x, y, r, r}); break;
      case 1: b.pads.push_back({x, y, r + pick(2, 8), r}); break;
      default: b.pads.push_back({x, y, r, r + pick(2, 8)}); break;
    }
  }
  return b;
}

}  // namespace doz::bench::board
