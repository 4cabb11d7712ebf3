// The figures every implementation draws: the driver through its table, the pixel
// reference, the memory limits and cairo. One definition, so that each comparison is
// the same figure at the same size. World units equal screen pixels here (zoom 1, a
// window over the whole screen at offset (0, 0)).
#pragma once
#include <array>
#include <random>
#include <string>
#include <vector>

namespace doz::bench::figures {

struct Segment {
  const char* name;
  int x1, y1, x2, y2;
};
struct Rect {
  const char* name;
  int x1, y1, x2, y2;
};

// The diagonal across the screen's height, from the top left corner.
inline constexpr Segment kScreenDiagonal = {"diagonal/348", 0, 0, 347, 347};

// Solid lines: each direction class at a few lengths, to show the cost growing with the
// pixels drawn. Horizontal lines start at column 4, so both edge bytes are partial.
inline constexpr std::array<Segment, 18> kLines = {{
    {"horizontal/16", 4, 100, 19, 100},
    {"horizontal/64", 4, 100, 67, 100},
    {"horizontal/256", 4, 100, 259, 100},
    {"horizontal/712", 4, 100, 715, 100},
    {"vertical/16", 100, 4, 100, 19},
    {"vertical/64", 100, 4, 100, 67},
    {"vertical/256", 100, 4, 100, 259},
    {"vertical/340", 100, 4, 100, 343},
    {"vertical/348", 100, 0, 100, 347},
    {"diagonal/16", 4, 4, 19, 19},
    {"diagonal/64", 4, 4, 67, 67},
    {"diagonal/256", 4, 4, 259, 259},
    {"diagonal/340", 4, 4, 343, 343},
    kScreenDiagonal,
    {"general/16", 4, 4, 19, 9},
    {"general/64", 4, 4, 67, 25},
    {"general/256", 4, 4, 259, 89},
    {"general/712", 4, 4, 715, 241},
}};

// Steep general line: the other octant of the midpoint loop.
inline constexpr Segment kSteepLine = {"steep/340", 4, 4, 117, 343};

inline constexpr std::array<Segment, 3> kStyledLines = {{
    {"horizontal/712", 4, 100, 715, 100},
    {"vertical/340", 100, 4, 100, 343},
    {"general/712", 4, 4, 715, 241},
}};

inline constexpr std::array<Segment, 3> kWideLines = {{
    {"horizontal/700", 10, 100, 709, 100},
    {"vertical/330", 100, 10, 100, 339},
    {"general/700", 10, 10, 709, 240},
}};

inline constexpr std::array<int, 3> kGridSpacings = {4, 10, 20};

// Rectangles: an unaligned small one, then growing areas up to the whole screen.
inline constexpr std::array<Rect, 5> kRects = {{
    {"13x13", 3, 5, 15, 17},
    {"16x16", 8, 8, 23, 23},
    {"64x64", 3, 20, 66, 83},
    {"256x256", 3, 20, 258, 275},
    {"720x348", 0, 0, 719, 347},
}};

inline constexpr int kCircleX = 360;
inline constexpr int kCircleY = 174;
inline constexpr std::array<int, 4> kRadii = {5, 50, 150, 170};

struct Obround {
  const char* name;
  int x, y, a, b;
};
inline constexpr std::array<Obround, 2> kObrounds = {{
    {"wide/300x80", 360, 174, 150, 40},
    {"tall/80x300", 360, 174, 40, 150},
}};

// Thick segments of width 9, one per direction class.
struct Thick {
  const char* name;
  int x1, y1, x2, y2, w;
};
inline constexpr std::array<Thick, 4> kThickSegments = {{
    {"horizontal", 100, 100, 600, 100, 9},
    {"vertical", 200, 20, 200, 320, 9},
    {"diagonal", 100, 20, 400, 320, 9},
    {"general", 100, 50, 600, 250, 9},
}};
// A wide track of the board: the general direction at width 12.
inline constexpr Thick kWideGeneral = {"general_w12", 100, 50, 600, 250, 12};
struct Style {
  const char* name;
  int code;
};
inline constexpr std::array<Style, 3> kThickStyles = {{{"outline", 0}, {"square", 1}, {"round", 2}}};

// Thick arcs: a quarter ring sector in the right half, from 45 degrees above the
// centre's row to 45 degrees below it.
struct Arc {
  const char* name;
  int xc, yc, r, w;
};
inline constexpr std::array<Arc, 3> kArcs = {{
    {"r20_w5", 360, 174, 20, 5},
    {"r50_w9", 360, 174, 50, 9},
    {"r150_w15", 360, 174, 150, 15},
}};

// Short lines: a seeded set of 1,000 lines of 1 to 20 pixels in every direction, all on
// the screen; one round draws them all.
inline constexpr int kShortLines = 1000;
inline std::vector<Segment> short_lines() {
  std::mt19937 random(1000u);
  auto pick = [&random](int lo, int hi) { return lo + static_cast<int>(random() % unsigned(hi - lo + 1)); };
  std::vector<Segment> out;
  for (int i = 0; i < kShortLines; ++i) {
    const int length = pick(0, 19);  // pixels along the major axis, less one
    const int x1 = pick(20, 699), y1 = pick(20, 327);
    int dx = pick(-length, length), dy = pick(-length, length);
    if (pick(0, 1)) dx = dx < 0 ? -length : length;
    else dy = dy < 0 ? -length : length;
    out.push_back({"short", x1, y1, x1 + dx, y1 + dy});
  }
  return out;
}

// A thick segment 11 pixels long, drawn in a window of the screen's 348 rows and in
// one of 31 rows around it: the work must not grow with the window's height.
inline constexpr Thick kShortThick = {"short11", 100, 100, 110, 104, 9};

// Strings of growing length, drawn from an aligned and from an unaligned column.
inline std::string text_of(int length) {
  std::string s;
  const char* alphabet = "The quick brown fox jumps over the lazy dog 0123456789 ";
  for (int i = 0; i < length; ++i) s += alphabet[i % 55];
  return s;
}
inline constexpr std::array<int, 4> kTextLengths = {8, 16, 32, 88};
inline constexpr std::array<int, 2> kStrokeSizes = {2, 4};

// Bitmap blocks: a 32 x 32 block at an aligned and an unaligned column, every
// transform, and a 128 x 128 block for the growth with size.
struct Block {
  const char* name;
  int width_bytes, rows;
};
inline constexpr std::array<Block, 2> kBlocks = {{{"32x32", 4, 32}, {"128x128", 16, 128}}};

// Calls add(name, block, column, transform) for every bitmap block figure: each block
// as stored at an aligned and an unaligned column, then in every other transform at the
// aligned column (the large block in the quarter turn only).
template <typename Add>
void for_each_block_figure(Add add) {
  for (const Block& b : kBlocks) {
    const std::string base = std::string("bitmap_block/") + b.name;
    add(base + "/aligned/t0", b, 8, 0);
    add(base + "/unaligned/t0", b, 11, 0);
    if (b.rows > 32) {
      add(base + "/aligned/t1", b, 8, 1);
      continue;
    }
    for (int t = 1; t < 8; ++t) add(base + "/aligned/t" + std::to_string(t), b, 8, t);
  }
}

}  // namespace doz::bench::figures
