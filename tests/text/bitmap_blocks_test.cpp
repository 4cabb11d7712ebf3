// Bitmap blocks: placement at the current point, the cuts at each window edge in whole
// source rows and bytes (also at zoom 2 and 3), the eight transforms against a small
// asymmetric bitmap and against a plain pixel model, the write mode, and the refusals
// that keep every read and write inside the bitmap, the work buffer and the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <doz/driver/opening.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/state/state_ops.h>
#include <doz/text/bitmap_blocks.h>
#include "raster/frame_buffer.h"
#include "support/memory_guard.h"
#include "support/picture.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;
using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::string>;  // picture rows, 'X' set

// Draws `bytes` (h rows of w bytes as drawn) from the current point (x, y).
void draw_at(Rig& rig, const Bytes& bytes, std::int16_t h, std::int16_t w, std::int16_t x, std::int16_t y,
             std::int16_t a = 0, std::int16_t b = 0, std::uint16_t t = 0) {
  rig.d().state.current = {0, 0};
  text::draw_bitmap_rel(rig.d(), rig.place_bytes(bytes), h, w, x, y, a, b, t);
}

std::vector<std::uint8_t> screen(Rig& rig) { return {rig.fb(), rig.fb() + 0x8000}; }

TEST(BitmapBlock, PlacedAtTheMovedCurrentPoint) {
  Rig rig;
  draw_at(rig, Bytes(20, 0xFF), 10, 2, 100, 50);
  EXPECT_EQ(rig.d().state.current, (state::Point{100, 50}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 160);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 99, 49, {"..................", ".XXXXXXXXXXXXXXXX."}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 99, 59, {".XXXXXXXXXXXXXXXX.", ".................."}));

  rig.clear_screen();
  draw_at(rig, Bytes(20, 0xFF), 10, 2, 800, 50);
  EXPECT_EQ(rig.d().state.current, (state::Point{800, 50}));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 0);

  // Relative: a second block moves on from where the first left the current point.
  text::draw_bitmap_rel(rig.d(), rig.place_bytes({0x80}), 1, 1, -790, 0, 0, 0, 0);
  EXPECT_TRUE(testing::pixel(rig.fb(), 10, 50));
}

// The window cuts whole source rows and whole source bytes: a partly visible byte is
// dropped entirely, so no edge is masked.
TEST(BitmapBlock, CutAtEachWindowEdge) {
  struct Case {
    const char* what;
    state::ClipWindow window;
    std::int16_t x, y;
    int picture_column, picture_row;
    Grid expected;
  };
  const Bytes bytes = {0xF0, 0x3C, 0x80, 0x01, 0xC0, 0x03, 0xE0, 0x07};  // 4 rows of 2 bytes
  const Case cases[] = {
      {"left: 3 pixels drop the first byte", {103, 0, 719, 347}, 100, 0, 0, 0,
       {".......XXXX...", "............X.", "...........XX.", "..........XXX."}},
      {"right: one pixel drops the last byte", {0, 0, 114, 347}, 100, 0, 100, 0,
       {"XXXX........", "X...........", "XX..........", "XXX........."}},
      {"top: two rows", {0, 52, 719, 347}, 100, 50, 100, 0,
       {"XX............XX", "XXX..........XXX", "................"}},
      {"bottom: two rows", {0, 0, 719, 51}, 100, 50, 100, 50,
       {"XXXX......XXXX..", "X..............X", "................"}},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.d().state.window = c.window;
    draw_at(rig, bytes, 4, 2, c.x, c.y);
    EXPECT_TRUE(testing::picture_is(rig.fb(), c.picture_column, c.picture_row, c.expected)) << c.what;
  }
}

TEST(BitmapBlock, CutsAtZoomRoundUpAndTheOriginTruncatesTowardZero) {
  struct Case {
    const char* what;
    std::uint16_t zoom;
    state::ClipWindow window;
    std::int16_t x, y, h, w;
    Bytes bytes;
    Grid expected;  // from screen pixel (0, 0)
  };
  const Case cases[] = {
      {"zoom 2, y -3: top cut 2, row0 -1", 2, {0, 0, 719, 347}, 0, -3, 4, 1, {0x80, 0x40, 0x20, 0x10},
       {"........", "..X.....", "...X....", "........"}},
      {"zoom 3, y -4: top cut 2, row0 -1", 3, {0, 0, 719, 347}, 0, -4, 4, 1, {0x80, 0x40, 0x20, 0x10},
       {"........", "..X.....", "...X....", "........"}},
      {"zoom 3, y -3: top cut 1, row0 -1", 3, {0, 0, 719, 347}, 0, -3, 4, 1, {0x80, 0x40, 0x20, 0x10},
       {".X......", "..X.....", "...X....", "........"}},
      {"zoom 2, x -3: left byte dropped, column0 -1", 2, {0, 0, 719, 347}, -3, 0, 1, 2, {0xFF, 0x81},
       {".......X......X."}},
      {"zoom 2, one byte spans 16 world units", 2, {0, 0, 15, 347}, 0, 0, 1, 1, {0xFF}, {"XXXXXXXX."}},
      {"zoom 2, one world unit short of a byte", 2, {0, 0, 14, 347}, 0, 0, 1, 1, {0xFF}, {"........."}},
      {"zoom 2, right cut of 1 pixel", 2, {0, 0, 30, 347}, 0, 0, 1, 2, {0xFF, 0xFF}, {"XXXXXXXX........"}},
      {"zoom 2, bottom cut rounds up", 2, {0, 0, 719, 4}, 0, 0, 4, 1, {0x80, 0x40, 0x20, 0x10},
       {"X.......", ".X......", "........"}},
  };
  for (const Case& c : cases) {
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), c.zoom);
    rig.d().state.window = c.window;
    draw_at(rig, c.bytes, c.h, c.w, c.x, c.y);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 0, c.expected)) << c.what;
  }
}

// Regression: a cut far outside the window was looked up in the zoom table beyond the
// part built for the zoom, where entries still hold their own index, so the left cut of
// a long block came out twice too large and nothing was drawn.
TEST(BitmapBlock, CutsBeyondTheBuiltTableAreDividedExactly) {
  Rig rig(testing::with_zoom(3));  // the block holds 2160 entries; zoom 2 builds 1440
  state::set_zoom(rig.d(), 2);
  state::set_clip_window(rig.d(), 0, 0, 1439, 695);
  draw_at(rig, Bytes(100, 0xFF), 1, 100, -1500, 0);  // left cut 750 pixels: 94 bytes
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 48);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 0, 0, {"..XXXX"}));
  EXPECT_TRUE(testing::picture_is(rig.fb(), 48, 0, {"XX.."}));
}

// A plain model of a block on the screen: source row k and byte j are drawn when the
// whole band of world units they stand for lies in the window and all eight pixels of
// the byte lie on the screen, at row0 + k and column0 + 8j with the origin truncated.
void model_draw(std::vector<std::uint8_t>& fb, const state::DrawState& s, int zoom, const Bytes& bytes, int h, int w,
                bool xor_mode) {
  const int x = s.current.x, y = s.current.y;
  const auto& win = s.window;
  const int column0 = s.offset.x + (x - win.xmin) / zoom;  // C++ division truncates toward zero
  const int row0 = s.offset.y + (y - win.ymin) / zoom;
  for (int k = 0; k < h; ++k) {
    if (y + k * zoom < win.ymin || y + k * zoom + zoom - 1 > win.ymax) continue;
    const int row = row0 + k;
    if (row < 0 || row > 347) continue;
    for (int j = 0; j < w; ++j) {
      if (x + 8 * j * zoom < win.xmin || x + 8 * (j + 1) * zoom - 1 > win.xmax) continue;
      const int column = column0 + 8 * j;
      if (column < 0 || column + 7 > 719) continue;
      for (int i = 0; i < 8; ++i) {
        if ((bytes[static_cast<std::size_t>(k * w + j)] & (0x80 >> i)) == 0) continue;
        std::uint8_t& byte = fb[raster::RowTable[row] + (column + i) / 8];
        const auto bit = static_cast<std::uint8_t>(0x80 >> ((column + i) & 7));
        byte = static_cast<std::uint8_t>(xor_mode ? byte ^ bit : byte | bit);
      }
    }
  }
}

TEST(BitmapBlock, MatchesAPixelModelOnRandomBlocksWindowsAndZooms) {
  std::mt19937 rng(63);
  auto in = [&](int lo, int hi) { return lo + static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)); };
  for (int zoom : {1, 2, 3, 5}) {
    Rig rig(testing::with_zoom(5));
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(zoom));
    const platform::Far bitmap = rig.reserve(64);
    for (int round = 0; round < 400; ++round) {
      const int w = in(1, 4), h = in(1, 12);
      Bytes bytes(static_cast<std::size_t>(w * h));
      for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
      for (std::size_t i = 0; i < bytes.size(); ++i) rig.memory().write8(bitmap.plus(static_cast<std::uint16_t>(i)), bytes[i]);
      const int xmin = in(-50, 50), ymin = in(-50, 50);
      rig.d().state.window = {static_cast<std::int16_t>(xmin), static_cast<std::int16_t>(ymin),
                              static_cast<std::int16_t>(xmin + in(0, 719 * zoom)),
                              static_cast<std::int16_t>(ymin + in(0, 347 * zoom))};
      rig.d().state.offset = {static_cast<std::int16_t>(in(-20, 40)), static_cast<std::int16_t>(in(-20, 40))};
      const auto& win = rig.d().state.window;
      rig.d().state.current = {static_cast<std::int16_t>(in(win.xmin - 40 * zoom, win.xmax + 10)),
                               static_cast<std::int16_t>(in(win.ymin - 20 * zoom, win.ymax + 10))};
      const bool xor_mode = round % 3 == 0;
      driver::set_write_mode(rig.d(), xor_mode ? raster::WriteMode::Xor : raster::WriteMode::Or);
      for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(rng() & rng());
      auto expected = screen(rig);
      model_draw(expected, rig.d().state, zoom, bytes, h, w, xor_mode);
      text::draw_bitmap_rel(rig.d(), bitmap, static_cast<std::int16_t>(h), static_cast<std::int16_t>(w), 0, 0, 0,
                            0, 0);
      ASSERT_TRUE(testing::same_screen(screen(rig), expected)) << "zoom " << zoom << " round " << round << " block " << w << "x" << h
                                       << " at " << rig.d().state.current.x << "," << rig.d().state.current.y;
    }
  }
}

// A 10 x 3 bitmap with no symmetry, rows of two bytes.
const Grid kStored = {
    "XXX.....X.",
    "X.........",
    ".........X",
};

Bytes pack(const Grid& g) {
  const std::size_t row_bytes = (g[0].size() + 7) / 8;
  Bytes out(g.size() * row_bytes, 0);
  for (std::size_t r = 0; r < g.size(); ++r)
    for (std::size_t c = 0; c < g[r].size(); ++c)
      if (g[r][c] == 'X') out[r * row_bytes + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c & 7));
  return out;
}

// Each code against the stored bitmap, worked by hand. Quarter turns give 10 rows of
// one byte; the others 3 rows of two bytes. Bits past the last column stay clear.
TEST(BitmapBlock, EachTransformCode) {
  struct Case { std::uint16_t code; Grid expected; };
  const Case cases[] = {
      {0, {"XXX.....X.......", "X...............", ".........X......"}},
      {1, {"..X.....", "X.......", "........", "........", "........", "........", "........", "X.......",
           "X.......", "XX......"}},
      {2, {"X...............", ".........X......", ".X.....XXX......"}},
      {3, {".XX.....", "..X.....", "..X.....", "........", "........", "........", "........", "........",
           "..X.....", "X......."}},
      {4, {".X.....XXX......", ".........X......", "X..............."}},
      {5, {"XX......", "X.......", "X.......", "........", "........", "........", "........", "........",
           "X.......", "..X....."}},
      {6, {".........X......", "X...............", "XXX.....X......."}},
      {7, {"X.......", "..X.....", "........", "........", "........", "........", "........", "..X.....",
           "..X.....", ".XX....."}},
  };
  for (const Case& c : cases) {
    Rig rig;
    const bool quarter = (c.code & 1) != 0;
    draw_at(rig, pack(kStored), quarter ? 10 : 3, quarter ? 1 : 2, 21, 30, 9, 2, c.code);
    Grid framed;  // one clear pixel around the block
    const std::string edge(c.expected[0].size() + 2, '.');
    framed.push_back(edge);
    for (const auto& r : c.expected) framed.push_back("." + r + ".");
    framed.push_back(edge);
    EXPECT_TRUE(testing::picture_is(rig.fb(), 20, 29, framed)) << "code " << c.code;
  }
}

// A quarter turn counter-clockwise of a 16 x 8 bitmap (a = 15, b = 7) is drawn as 16
// rows of one byte: its top row is the stored rightmost column read from the top down,
// and the stored top-left pixel ends at the bottom left.
TEST(BitmapBlock, QuarterTurnOfSixteenByEightIsSixteenRowsOfOneByte) {
  Grid stored(8, std::string(16, '.'));
  stored[0][15] = stored[1][15] = stored[3][15] = 'X';  // the rightmost column
  stored[0][0] = 'X';
  stored[7][8] = 'X';
  Grid expected(16, "........");
  expected[0] = "XX.X....";
  expected[7] = ".......X";
  expected[15] = "X.......";
  Rig rig;
  draw_at(rig, pack(stored), 16, 1, 200, 40, 15, 7, 1);
  EXPECT_TRUE(testing::picture_is(rig.fb(), 200, 40, expected));
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 5);
}

// The eight transforms as pictures: mirror left to right, then a turn as seen on the
// screen.
Grid model_transform(Grid g, int code) {
  auto rows = [](const Grid& x) { return static_cast<int>(x.size()); };
  auto cols = [](const Grid& x) { return static_cast<int>(x[0].size()); };
  if (code & 4)
    for (auto& r : g) r = std::string(r.rbegin(), r.rend());
  const int turn = code & 3;
  if (turn == 0) return g;
  const int h = rows(g), w = cols(g);
  Grid out;
  if (turn == 2) {
    for (int r = h - 1; r >= 0; --r) out.push_back(std::string(g[r].rbegin(), g[r].rend()));
    return out;
  }
  out.assign(static_cast<std::size_t>(w), std::string(static_cast<std::size_t>(h), '.'));
  for (int r = 0; r < w; ++r)
    for (int c = 0; c < h; ++c)
      out[r][c] = turn == 1 ? g[c][w - 1 - r] : g[h - 1 - c][r];  // 1 counter-clockwise, 3 clockwise
  return out;
}

void expect_transform_matches_model(Rig& rig, const Grid& stored, int code, std::int16_t column,
                                    std::int16_t row) {
  const int a = static_cast<int>(stored[0].size()) - 1, b = static_cast<int>(stored.size()) - 1;
  const Grid want = model_transform(stored, code);
  const int drawn_rows = static_cast<int>(want.size());
  const int drawn_bytes = (static_cast<int>(want[0].size()) + 7) / 8;
  rig.clear_screen();
  draw_at(rig, pack(stored), static_cast<std::int16_t>(drawn_rows), static_cast<std::int16_t>(drawn_bytes), column,
          row, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), static_cast<std::uint16_t>(code));
  Grid padded = want;
  for (auto& r : padded) r.resize(static_cast<std::size_t>(drawn_bytes * 8), '.');
  ASSERT_TRUE(testing::picture_is(rig.fb(), column, row, padded)) << "code " << code << " a " << a << " b " << b;
  ASSERT_EQ(testing::set_pixel_count(rig.fb()), [&] {
    int n = 0;
    for (const auto& r : want) n += static_cast<int>(std::count(r.begin(), r.end(), 'X'));
    return n;
  }());
}

TEST(BitmapBlock, TransformsMatchAPictureModelOnRandomBitmaps) {
  std::mt19937 rng(8);
  Rig rig;
  for (int round = 0; round < 60; ++round) {
    const int w = 1 + static_cast<int>(rng() % 40), h = 1 + static_cast<int>(rng() % 40);
    Grid stored(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (auto& r : stored)
      for (auto& p : r) p = rng() % 3 == 0 ? 'X' : '.';
    for (int code = 0; code < 8; ++code)
      expect_transform_matches_model(rig, stored, code, static_cast<std::int16_t>(rng() % 600),
                                     static_cast<std::int16_t>(rng() % 300));
  }
}

// Regression: with a + 9 = 255 and b + 9 = 257 the cleared area of a turn is 8194
// bytes, two more than the lower half; clearing them wiped the first bytes of the
// flipped copy being turned, so a mirrored quarter turn lost pixels of the stored
// bitmap's last row. The clear now stops at the upper half.
TEST(BitmapBlock, MirroredQuarterTurnOfTheLargestBitmapKeepsItsLastRow) {
  Rig rig;
  Grid stored(249, std::string(247, '.'));
  for (auto& p : stored.back()) p = 'X';
  stored[0][0] = stored[0][246] = stored[100][7] = 'X';
  for (int code : {5, 7, 1}) expect_transform_matches_model(rig, stored, code, 3, 2);
}

TEST(BitmapBlock, TurnsNeverReadBitsBeyondTheLastColumn) {
  Rig rig;
  Bytes stored = pack(kStored);
  for (std::size_t r = 0; r < 3; ++r) stored[2 * r + 1] |= 0x3F;  // columns 10 to 15
  for (int code : {1, 2, 3, 4, 5, 7}) {
    rig.clear_screen();
    const bool quarter = (code & 1) != 0;
    draw_at(rig, stored, quarter ? 10 : 3, quarter ? 1 : 2, 16, 16, 9, 2, static_cast<std::uint16_t>(code));
    const auto with_garbage = screen(rig);
    rig.clear_screen();
    draw_at(rig, pack(kStored), quarter ? 10 : 3, quarter ? 1 : 2, 16, 16, 9, 2, static_cast<std::uint16_t>(code));
    EXPECT_TRUE(testing::same_screen(screen(rig), with_garbage)) << "code " << code;
  }
}

TEST(BitmapBlock, AWholeBlockOutsideTheWindowIsNotTransformed) {
  Rig rig;
  std::uint8_t* wb = rig.pc().block(rig.d().work_buffer);
  std::memset(wb, 0x5A, 0x4000);
  state::set_clip_window(rig.d(), 0, 0, 300, 200);
  draw_at(rig, pack(kStored), 10, 1, 400, 30, 9, 2, 5);
  EXPECT_TRUE(std::all_of(wb, wb + 0x4000, [](std::uint8_t b) { return b == 0x5A; }));
  draw_at(rig, pack(kStored), 10, 1, 100, 30, 9, 2, 5);
  EXPECT_NE(wb[0], 0x5A);
}

TEST(BitmapBlock, XorTwiceRestoresTheScreen) {
  Rig rig;
  std::mt19937 rng(4);
  for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(rng());
  const auto before = screen(rig);
  driver::set_xor_mode(rig.d());
  for (int code : {0, 3, 6}) {
    const bool quarter = (code & 1) != 0;
    draw_at(rig, pack(kStored), quarter ? 10 : 3, quarter ? 1 : 2, 77, 45, 9, 2, static_cast<std::uint16_t>(code));
    EXPECT_NE(screen(rig), before);
    draw_at(rig, pack(kStored), quarter ? 10 : 3, quarter ? 1 : 2, 77, 45, 9, 2, static_cast<std::uint16_t>(code));
    EXPECT_TRUE(testing::same_screen(screen(rig), before)) << "code " << code;
  }
}

// Requests outside the limits draw nothing and write nothing, but still move the
// current point. Only the low byte of the transform counts.
TEST(BitmapBlock, RefusedRequestsWriteNothing) {
  struct Case { const char* what; std::int16_t h, w, a, b; std::uint16_t t; bool free_buffers; };
  const Case cases[] = {
      {"width 0", 1, 0, 0, 0, 0, false},
      {"height 0", 0, 1, 0, 0, 0, false},
      {"negative width", 4, -1, 0, 0, 0, false},
      {"negative height", -4, 1, 0, 0, 0, false},
      {"more than one segment", 300, 300, 0, 0, 0, false},
      {"code 8", 1, 1, 7, 0, 8, false},
      {"code 0xFF", 1, 1, 7, 0, 0xFF, false},
      {"a transform without a work buffer", 8, 1, 7, 7, 1, true},
      {"negative a", 8, 1, -1, 7, 1, false},
      {"negative b", 8, 1, 7, -1, 3, false},
      {"stored bitmap beyond 8 KB", 1, 1, 7, 8192, 6, false},
      {"(a + 9)(b + 9) of 65536", 248, 31, 247, 247, 1, false},
      {"drawn block beyond the 8 KB half", 100, 100, 7, 7, 2, false},
  };
  for (const Case& c : cases) {
    Rig rig;
    if (c.free_buffers) driver::free_buffers(rig.d());
    const platform::Far bitmap = rig.place_bytes(Bytes(9000, 0xFF));
    testing::MemoryGuard guard(rig.memory());
    rig.d().state.current = {0, 0};
    text::draw_bitmap_rel(rig.d(), bitmap, c.h, c.w, 10, 20, c.a, c.b, c.t);
    EXPECT_EQ(guard.stray_write(), std::nullopt) << c.what;
    EXPECT_EQ(rig.d().state.current, (state::Point{10, 20})) << c.what;
  }
  Rig rig;
  draw_at(rig, {0xFF}, 1, 1, 8, 8, 0, 0, 0x0100);  // code 0 in the low byte
  EXPECT_EQ(testing::set_pixel_count(rig.fb()), 8);
}

TEST(BitmapBlock, AnyArgumentsWriteOnlyTheScreenAndTheWorkBuffer) {
  std::mt19937 rng(32);
  for (int zoom : {1, 3}) {
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), static_cast<std::uint16_t>(zoom));
    const platform::Far bitmap = rig.reserve(0x2000);
    for (std::uint16_t i = 0; i < 0x2000; ++i) rig.memory().write8(bitmap.plus(i), static_cast<std::uint8_t>(rng()));
    testing::MemoryGuard guard(rig.memory());
    for (int i = 0; i < 400; ++i) {
      auto word = [&] { return static_cast<std::uint16_t>(rng()); };
      auto small = [&](int lo, int hi) { return static_cast<std::uint16_t>(lo + static_cast<int>(rng() % (hi - lo + 1))); };
      const bool wild = i % 4 == 0;
      if (i % 16 == 0)
        rig.d().state.window = {static_cast<std::int16_t>(small(-300, 300)), static_cast<std::int16_t>(small(-300, 300)),
                                static_cast<std::int16_t>(small(0, 3000)), static_cast<std::int16_t>(small(0, 3000))};
      if (i % 16 == 8) rig.d().state.offset = {static_cast<std::int16_t>(small(-400, 800)), static_cast<std::int16_t>(small(-400, 400))};
      rig.d().state.current = {static_cast<std::int16_t>(small(-200, 800)), static_cast<std::int16_t>(small(-200, 400))};
      rig.call(32, {bitmap.offset, bitmap.segment, wild ? word() : small(0, 100), wild ? word() : small(0, 12),
                    wild ? word() : small(0, 10), wild ? word() : small(0, 10), wild ? word() : small(0, 90),
                    wild ? word() : small(0, 90), small(0, 9)});
    }
    guard.allow_display();
    guard.allow_block(rig.d().work_buffer, 0x4000);
    EXPECT_EQ(guard.stray_write(), std::nullopt) << "zoom " << zoom;
  }
}

}  // namespace
}  // namespace doz
