// Faults found at the edges of the fast paths, each kept as the script that showed it and
// run on the native driver and on the real image: the SpanTable left in the WorkBuffer,
// corners beyond the ends of the 16-bit range, diagonal bands whose ends lie more than
// 32,767 units apart, and screen offsets near 32,767.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "curves/reference_span_fill.h"
#include "support/image_runs.h"

namespace doz::testing {
namespace {

// Both runs of the script, which must agree in everything.
std::pair<Outcome, Outcome> run_both(const std::string& script) {
  Outcome n = run_native(script, equal_sessions());
  Outcome r = run_real(script, equal_sessions());
  EXPECT_EQ(difference(n, r), "") << script;
  return {std::move(n), std::move(r)};
}

const std::uint8_t* display(const Outcome& o) { return o.memory.data() + 0xB0000; }

// Byte `b` of screen row `row`.
std::uint8_t screen_byte(const Outcome& o, int row, int b) {
  return display(o)[(row & 3) * 0x2000 + (row >> 2) * 90 + b];
}

int set_pixels(const Outcome& o) {
  int n = 0;
  for (int row = 0; row < 348; ++row)
    for (int b = 0; b < 90; ++b) n += __builtin_popcount(screen_byte(o, row, b));
  return n;
}

// A record of the SpanTable: least and greatest value, as the words read.
struct Record {
  int left, right;
  friend bool operator==(Record, Record) = default;
};
constexpr Record kEmpty{0x7FFF, -0x8000};

std::ostream& operator<<(std::ostream& os, Record r) { return os << "(" << r.left << ", " << r.right << ")"; }

// The first `count` records at the start of the WorkBuffer, whose address the script's
// last line (get_work_buffer) reports.
std::vector<Record> records(const Outcome& o, int count) {
  unsigned segment = 0, offset = 0;
  EXPECT_EQ(std::sscanf(o.lines.back().c_str(), "get_work_buffer: result=%4X:%4X", &segment, &offset), 2)
      << o.lines.back();
  const std::uint8_t* p = o.memory.data() + segment * 16 + offset;
  std::vector<Record> r;
  for (int i = 0; i < count; ++i, p += 4)
    r.push_back({static_cast<std::int16_t>(p[0] | p[1] << 8), static_cast<std::int16_t>(p[2] | p[3] << 8)});
  return r;
}

// The SpanTable is observable: restore_rect copies back whatever the WorkBuffer's start
// holds. It holds one record per world row from ymin to the last row on screen, world x,
// rows the figure does not reach empty. It used to hold only the rows the figure reached,
// from its first row on, and before that screen columns where xmin and the screen
// offset's x differ.
TEST(FastPathEdges, TheWorkBufferHoldsTheSpanTable) {
  const std::string frame = "open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0\n";
  // The scripts that showed it: rows 0 to 21 are above both figures, so row 0 gets back
  // 22 empty records and the left word of the 23rd.
  for (const char* figure : {"thick_segment 100 50 300 120 21 1", "thick_arc 200 150 240 120 240 180 30 11"}) {
    const auto [n, r] = run_both(frame + "save_rect 0 0 719 0\n" + figure + "\nrestore_rect\nget_work_buffer\n");
    for (int b = 0; b < 90; ++b) {
      const std::uint8_t empty[4] = {0xFF, 0x7F, 0x00, 0x80};
      ASSERT_EQ(screen_byte(n, 0, b), empty[b % 4]) << figure << ", byte " << b;
    }
  }
  // The whole table after the segment, against the plain model's records.
  const auto [n, r] = run_both(frame + "thick_segment 100 50 300 120 21 1\nget_work_buffer\n");
  ModelSpanFill model({0, 0, 719, 347}, {0, 0});
  // h = 10, L = 212, o = (3, -10): the corners.
  model.scan_edge({103, 40}, {303, 110});
  model.scan_edge({103, 40}, {97, 60});
  model.scan_edge({97, 60}, {297, 130});
  model.scan_edge({303, 110}, {297, 130});
  const std::vector<Record> table = records(n, 348);
  for (int i = 0; i < 348; ++i) {
    const Record want = model.left[i] > model.right[i] ? kEmpty : Record{model.left[i], model.right[i]};
    ASSERT_EQ(table[static_cast<std::size_t>(i)], want) << "row " << i;
  }
}

TEST(FastPathEdges, TheRecordsHoldWorldX) {
  // A general segment of w' = 3 with (dx, dy) = (4, 2): corners (11, 9), (9, 11),
  // (15, 11) and (13, 13), so rows 9 to 13 run 11-12, 10-14, 9-15, 11-14 and 13-13, in
  // a window whose xmin is 100 left of the screen offset's x.
  {
    const auto [n, r] = run_both(
        "open_graphics _ 1 _\nset_clip_window -100 9 619 356\nset_screen_offset 0 0\n"
        "thick_segment 10 10 14 12 3 1\nget_work_buffer\n");
    const std::vector<Record> want = {{11, 12}, {10, 14}, {9, 15}, {11, 14}, {13, 13}, kEmpty, kEmpty};
    EXPECT_EQ(records(n, 7), want);
    EXPECT_EQ(records(n, 348).back(), kEmpty);
  }
  // The sector about (100, 100) from (120, 80) to (120, 120), r = 10, w = 5: rows 90 to
  // 110; row 90 is the point x = 110, row 92 runs from 109 to 112, row 93 from 107 to
  // 112, row 100 from 110 to 114. The window's rows start at 90.
  {
    const auto [n, r] = run_both(
        "open_graphics _ 1 _\nset_clip_window -50 90 669 437\nset_screen_offset 0 0\n"
        "thick_arc 100 100 120 80 120 120 10 5\nget_work_buffer\n");
    const std::vector<Record> table = records(n, 348);
    EXPECT_EQ(table[0], (Record{110, 110}));
    EXPECT_EQ(table[2], (Record{109, 112}));
    EXPECT_EQ(table[3], (Record{107, 112}));
    EXPECT_EQ(table[10], (Record{110, 114}));
    for (int i = 0; i < 348; ++i) EXPECT_EQ(table[static_cast<std::size_t>(i)] == kEmpty, i > 20) << "row " << i;
  }
}

// A general segment whose corner passes -32768: corner A's y, -32777, wrapped to 32759
// and the edge walk ran the long way through every row, setting 36,513 pixels. Drawn
// where it lies it is the same figure moved by (32768, 32768), 4,641 pixels; so must be
// random segments and arcs at the four ends of the range, moved inward with their window.
TEST(FastPathEdges, FiguresPastTheRangesEndsDrawAsMovedInward) {
  const auto [a, a_image] = run_both(
      "open_graphics _ 1 _\nset_clip_window -32768 -32768 -32049 -32421\nset_screen_offset 0 0\n"
      "thick_segment -32700 -32760 -32600 -32700 40 1\n");
  const auto [b, b_image] = run_both(
      "open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0\nthick_segment 68 8 168 68 40 1\n");
  EXPECT_EQ(set_pixels(a), 4641);
  EXPECT_TRUE(std::equal(display(a), display(a) + 0x8000, display(b)));

  // Each figure in its own window; the scripts' screens, every figure drawn over the
  // last, must agree.
  std::mt19937 gen(4096);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  std::string edge = "open_graphics _ 1 _\n", moved = edge;
  auto words = [](std::initializer_list<int> v) {
    std::string s;
    for (int x : v) s += " " + std::to_string(x);
    return s + "\n";
  };
  for (int i = 0; i < 40; ++i) {
    const int ex = pick(0, 1) ? 1 : -1, ey = pick(0, 1) ? 1 : -1;
    const int w = pick(150, 719), h = pick(80, 347);
    const int xmin = ex < 0 ? -32768 + pick(0, 30) : 32767 - w - pick(0, 30);
    const int ymin = ey < 0 ? -32768 + pick(0, 30) : 32767 - h - pick(0, 30);
    const int tx = -2000 * ex, ty = -2000 * ey;
    auto near_x = [&] { return std::clamp(ex < 0 ? xmin + pick(-10, 100) : xmin + w - pick(-10, 100), -32768, 32767); };
    auto near_y = [&] { return std::clamp(ey < 0 ? ymin + pick(-10, 100) : ymin + h - pick(-10, 100), -32768, 32767); };
    const int offset_x = pick(-20, 40), offset_y = pick(-20, 40);
    for (int k = 0; k < 2; ++k) {
      const int sx = k ? tx : 0, sy = k ? ty : 0;
      (k ? moved : edge) += "set_clip_window" + words({xmin + sx, ymin + sy, xmin + w + sx, ymin + h + sy}) +
                            "set_screen_offset" + words({offset_x, offset_y});
    }
    if (pick(0, 2) == 0) {
      const int xc = near_x(), yc = near_y(), r = pick(1, 120), width = pick(0, 50);
      const int xs = std::clamp(xc + pick(-200, 200), -32768, 32767), ys = std::clamp(yc + pick(-200, 200), -32768, 32767);
      const int xe = std::clamp(xc + pick(-200, 200), -32768, 32767), ye = std::clamp(yc + pick(-200, 200), -32768, 32767);
      edge += "thick_arc" + words({xc, yc, xs, ys, xe, ye, r, width});
      moved += "thick_arc" + words({xc + tx, yc + ty, xs + tx, ys + ty, xe + tx, ye + ty, r, width});
    } else {
      int x1 = near_x(), y1 = near_y(), x2 = near_x(), y2 = near_y();
      if (std::abs(x2 - x1) == std::abs(y2 - y1)) x2 += x2 > x1 ? -1 : 1;  // not a diagonal
      const int width = pick(0, 60), style = pick(0, 1);
      edge += "thick_segment" + words({x1, y1, x2, y2, width, style});
      moved += "thick_segment" + words({x1 + tx, y1 + ty, x2 + tx, y2 + ty, width, style});
    }
  }
  const auto [e, e_image] = run_both(edge);
  const auto [m, m_image] = run_both(moved);
  EXPECT_TRUE(std::equal(display(e), display(e) + 0x8000, display(m))) << edge;
}

// Diagonal bands whose ends lie more than 32,767 units apart, their differences wrapping
// to a diagonal: the host's row masks took the lines for diagonals and drew 5 and 0
// pixels where the image, as line does, drew 305 and 145. Random such bands near the
// ends of the 16-bit range must draw alike on both as well.
TEST(FastPathEdges, BandsWithEndsFarApartDrawAlike) {
  const auto [a, a_image] = run_both(
      "open_graphics _ 1 _\nset_clip_window -32715 -32527 -31996 -32180\nset_screen_offset 0 0\n"
      "thick_segment -32300 -32184 32730 -31678 0 1\n");
  EXPECT_EQ(set_pixels(a), 305);
  const auto [b, b_image] = run_both(
      "open_graphics _ 1 _\nset_clip_window -32670 -32510 -31163 -32482\nset_screen_offset 0 0\n"
      "move_to -32522 -32658\nthick_segment_rel 124 -124 7 1\n");
  EXPECT_EQ(set_pixels(b), 145);

  std::mt19937 gen(77);
  auto pick = [&gen](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  std::string script = "open_graphics _ 4 _\n";
  for (int i = 0; i < 60; ++i) {
    const int z = pick(1, 3);
    const int xmin = pick(0, 1) ? -32768 + pick(0, 400) : 32767 - 720 * z - pick(0, 400);
    const int ymin = pick(0, 1) ? -32768 + pick(0, 400) : 32767 - 348 * z - pick(0, 400);
    const int x1 = xmin + pick(-100, 800 * z), y1 = ymin + pick(-100, 400 * z);
    const int n = pick(1, 1500);
    const int dx = (pick(0, 1) ? n : -n) + (pick(0, 1) ? 65536 : 0), dy = pick(0, 1) ? n : -n;
    script += "set_zoom " + std::to_string(z) + "\nset_clip_window " + std::to_string(xmin) + " " +
              std::to_string(ymin) + " " + std::to_string(xmin + 720 * z - 1) + " " + std::to_string(ymin + 348 * z - 1) +
              "\n" + (pick(0, 1) ? "set_xor_mode\n" : "set_or_mode\n") + "thick_segment " + std::to_string(x1) + " " +
              std::to_string(y1) + " " + std::to_string(static_cast<std::int16_t>(x1 + dx)) + " " +
              std::to_string(static_cast<std::int16_t>(y1 + dy)) + " " + std::to_string(pick(0, 30)) + " " +
              std::to_string(pick(1, 2)) + "\n";
  }
  run_both(script);
}

// With a screen offset near 32,767 the mapping's 16-bit sums bring far rows and columns
// back onto the screen, and the last row on screen, ymin + 347 - offset, comes round
// with them: computed in 32 bits it fell below ymin, and every diagonal and general
// body (their outlines too) was rejected, leaving only the rounded ends. Each frame
// shows the world one unit off a plain one, so each figure draws what it draws there.
TEST(FastPathEdges, OffsetsNear32767MapTheBodiesAsTheLinesAndDiscs) {
  struct Case {
    const char* frame;
    const char* plain;  // the frame that shows the same
    const char* figure;
    int pixels;  // of the figures that showed the fault; 0 for the others
  };
  const Case cases[] = {
      {"set_clip_window 0 -32768 719 32767\nset_screen_offset 0 32767\n",
       "set_clip_window 0 1 719 32767\nset_screen_offset 0 0\n", "thick_segment 100 100 150 150 9 1", 669},
      {"set_clip_window -32768 0 32767 347\nset_screen_offset 32767 0\n",
       "set_clip_window 1 0 32767 347\nset_screen_offset 0 0\n", "thick_segment 100 100 150 130 9 1", 579},
  };
  const char* more[] = {"thick_segment 100 100 150 150 9 0", "thick_segment 100 100 150 150 9 2",
                        "thick_segment 100 100 150 130 9 0", "thick_segment 100 100 150 130 9 2",
                        "thick_segment 30 300 700 20 25 1", "thick_segment 600 5 20 340 40 2",
                        "thick_arc 300 200 400 100 400 300 50 31", "thick_arc 300 200 200 100 250 300 80 12"};
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, int>> figures = {{c.figure, c.pixels}};
    for (const char* f : more) figures.emplace_back(f, 0);
    for (const auto& [figure, pixels] : figures) {
      const auto [n, r] = run_both(std::string("open_graphics _ 1 _\n") + c.frame + figure + "\n");
      const auto [plain, plain_image] = run_both(std::string("open_graphics _ 1 _\n") + c.plain + figure + "\n");
      if (pixels != 0) {
        EXPECT_EQ(set_pixels(n), pixels) << figure;
      }
      EXPECT_GT(set_pixels(n), 0) << figure;
      EXPECT_TRUE(std::equal(display(n), display(n) + 0x8000, display(plain))) << c.frame << figure;
    }
  }
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
