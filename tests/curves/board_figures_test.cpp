// The figures of a circuit board (small filled circles, filled obrounds, thick segments
// axis-parallel and in general directions) against plain forms built from world lines,
// rectangle fills and a pixel-at-a-time model of the span fill, over seeded random
// settings: zoom 1 to 4, both write modes, figures inside the window, cut by it and
// partly off the screen. All of display memory and the current point must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include <doz/curves/circles.h>
#include <doz/curves/thick_segments.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/raster/rectangles.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "curves/filled_circle.h"
#include "curves/span_table.h"
#include "lines/clip_line.h"
#include "plain_disc.h"
#include "state/mapping.h"

namespace doz {
namespace {

using state::Point;
using testing::plain_disc;
using testing::Rig;
using testing::w16;

int zoom_of(const Driver& d) { return d.state.zoom == 1 || d.state.zoom_table == 0 ? 1 : d.state.zoom; }

int floor_div(int n, int m) { return n >= 0 ? n / m : -((-n + m - 1) / m); }

// The general-direction body, a pixel at a time: the corners mapped to pixels (offsets
// outside the window divided rounding down), the four edges walked in pixels into one
// record per screen row of the window, the clipped edges walked too above zoom 1, every
// body row widened to meet the end discs' spans, then each record's pixels combined
// one by one. Rows are those of the window on screen, at most 4,096 of them.
class PlainSpanFill {
 public:
  explicit PlainSpanFill(Driver& d) : d_(d) {
    const state::ClipWindow& w = d.state.window;
    // Rows below the window's first are added to the offset in 16 bits: where ymin + 347
    // - offset falls below -32768 the rows 65,536 - offset and more come back onto the
    // screen.
    const int top = w.ymin + 347 - d.state.offset.y < -32768 ? d.state.offset.y - 65536 : d.state.offset.y;
    top_ = top;
    const int bottom = top + state::zoom_map(d, static_cast<std::uint16_t>(w.ymax - w.ymin));
    const int last = std::min(bottom, 347);
    first_ = std::max(top, last - 4095);
    const int count = w.ymax >= w.ymin ? std::max(last - first_ + 1, 0) : 0;
    left_.assign(static_cast<std::size_t>(count), 1 << 30);
    right_.assign(static_cast<std::size_t>(count), -(1 << 30));
  }

  void body(Point a, Point b, Point c, Point e, Point start, Point end, int radius) {
    base_ = (std::min({pixel(a).column, pixel(b).column, pixel(c).column, pixel(e).column}) +
             std::max({pixel(a).column, pixel(b).column, pixel(c).column, pixel(e).column})) >> 1;
    edge(pixel(a), pixel(c));
    edge(pixel(a), pixel(b));
    edge(pixel(b), pixel(e));
    edge(pixel(c), pixel(e));
    if (d_.state.zoom != 1) {
      clipped(a, b);
      clipped(a, c);
      clipped(e, b);
      clipped(e, c);
    }
    if (radius >= 2 && zoom_of(d_) > 1) {
      meet_disc(end, radius);
      meet_disc(start, radius);
    }
  }

  void draw() const {
    for (std::size_t i = 0; i < left_.size(); ++i) {
      const int row = first_ + static_cast<int>(i);
      if (row < 0 || row > 347 || left_[i] > right_[i]) continue;
      // Columns likewise, modulo 65,536.
      int from = left_[i] & 0xFFFF, to = from + right_[i] - left_[i];
      if (from > 719) {
        if (to < 65536) continue;
        from = 0;
        to -= 65536;
      }
      for (int x = from; x <= std::min(to, 719); ++x) {
        std::uint8_t& byte = d_.fb[(row & 3) * 0x2000 + (row / 4) * 90 + x / 8];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        byte = static_cast<std::uint8_t>(d_.write_mode == raster::WriteMode::Xor ? byte ^ bit : byte | bit);
      }
    }
  }

 private:
  struct Pixel {
    int column, row;
  };

  int map_offset(int v) const {
    if (v >= 0 && v <= 0xFFFF) return state::zoom_map(d_, static_cast<std::uint16_t>(v));
    return floor_div(v, zoom_of(d_));
  }
  Pixel pixel(Point p) const {
    return {map_offset(p.x - d_.state.window.xmin) + d_.state.offset.x,
            map_offset(p.y - d_.state.window.ymin) + top_};
  }

  bool in_table(int row) const { return row >= first_ && row < first_ + static_cast<int>(left_.size()); }
  void record(int column, int row) {
    if (!in_table(row)) return;
    const auto i = static_cast<std::size_t>(row - first_);
    left_[i] = std::min(left_[i], column);
    right_[i] = std::max(right_[i], column);
  }

  // The midpoint walk screen_line takes between the two pixels, every pixel recorded.
  void edge(Pixel p, Pixel q) {
    const int adx = std::abs(q.column - p.column), ady = std::abs(q.row - p.row);
    if (adx == ady) {
      const Pixel s = p.row <= q.row ? p : q;
      const int step = (q.column - p.column) == (q.row - p.row) ? 1 : -1;
      for (int i = 0; i <= ady; ++i) record(s.column + i * step, s.row + i);
      return;
    }
    const bool x_major = adx > ady;
    Pixel s = p, f = q;
    if (x_major ? q.column < p.column : q.row < p.row) std::swap(s, f);
    const int major = x_major ? adx : ady, minor = x_major ? ady : adx;
    const int minor_step = x_major ? (s.row <= f.row ? 1 : -1) : (s.column <= f.column ? 1 : -1);
    int decision = 2 * minor - major;
    Pixel at = s;
    for (int n = 0;; ++n) {
      record(at.column, at.row);
      if (n == major) break;
      (x_major ? at.column : at.row) += 1;
      if (decision > 0) {
        (x_major ? at.row : at.column) += minor_step;
        decision += 2 * minor - 2 * major;
      } else {
        decision += 2 * minor;
      }
    }
  }

  // An edge that leaves the window, walked again between its clipped ends.
  void clipped(Point p, Point q) {
    if (p.x == q.x || p.y == q.y) return;
    Point p1 = p, p2 = q;
    if (!lines::clip_line(d_.state.window, p1, p2)) return;
    if ((p1 == p && p2 == q) || (p1 == q && p2 == p)) return;
    edge(pixel(p1), pixel(p2));
  }

  // Widens each body row to meet the disc's span in it, the span clipped to the window
  // and mapped as a world line is. The mapping's 16-bit rows and columns are taken as
  // the places near the body that they wrap from.
  void meet_disc(Point centre, int radius) {
    const state::ClipWindow& w = d_.state.window;
    const int z = zoom_of(d_);
    auto span = [&](int p, int q) {
      for (int side = -1; side <= 1; side += 2) {
        const std::int16_t world_row = w16(centre.y + side * p * z);
        if (world_row < w.ymin || world_row > w.ymax) continue;
        std::int16_t lo = w16(centre.x - q * z), hi = w16(centre.x + q * z);
        if (lo > hi) std::swap(lo, hi);
        if (lo > w.xmax || hi < w.xmin) continue;
        const int a = base_ + w16(state::map_column(d_, std::max(lo, w.xmin)) - base_);
        const int b = base_ + w16(state::map_column(d_, std::min(hi, w.xmax)) - base_);
        const int row = first_ + w16(state::map_row(d_, world_row) - first_);
        if (!in_table(row)) continue;
        const auto i = static_cast<std::size_t>(row - first_);
        if (left_[i] > right_[i]) continue;
        const int body_left = left_[i], body_right = right_[i];
        if (std::max(a, b) < body_left - 1) record(std::max(a, b) + 1, row);
        if (std::min(a, b) > body_right + 1) record(std::min(a, b) - 1, row);
      }
    };
    testing::recurrence(radius / z, span, [&](int px, int py) { span(py, px); });
  }

  Driver& d_;
  int first_ = 0;
  int top_ = 0;   // the screen row of the window's first row
  int base_ = 0;  // the middle of the corners' columns
  std::vector<int> left_, right_;
};

// thick_segment in a general direction (neither axis-parallel nor diagonal), filled.
void plain_general_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int width,
                           bool rounded) {
  const int wo = width | 1, h = wo >> 1;
  const int dx = x2 - x1, dy = y2 - y1;
  const int len = curves::segment_length(dx, dy);
  auto q = [&](int n) { return n / len + ((2 * (n % len) >= len) ? 1 : 0); };
  const int ox = (dy > 0 ? 1 : -1) * (q(wo * std::abs(dy)) >> 1);
  const int oy = -(dx > 0 ? 1 : -1) * (q(wo * std::abs(dx)) >> 1);
  const Point c[4] = {{w16(x1 + ox), w16(y1 + oy)}, {w16(x1 - ox), w16(y1 - oy)},
                      {w16(x2 + ox), w16(y2 + oy)}, {w16(x2 - ox), w16(y2 - oy)}};
  const state::ClipWindow& w = d.state.window;
  int lx = c[0].x, hx = c[0].x, ly = c[0].y, hy = c[0].y;
  for (const Point& p : c) {
    lx = std::min<int>(lx, p.x);
    hx = std::max<int>(hx, p.x);
    ly = std::min<int>(ly, p.y);
    hy = std::max<int>(hy, p.y);
  }
  const bool ends = rounded && h >= 2;
  if (!(lx > w.xmax || hx < w.xmin || ly > curves::last_visible_world_row(d) || hy < w.ymin)) {
    PlainSpanFill fill(d);
    fill.body(c[0], c[1], c[2], c[3], {x1, y1}, {x2, y2}, ends ? h : 0);
    fill.draw();
  }
  // Rejected or not, the end discs: a disc that does not show draws nothing.
  if (ends) {
    plain_disc(d, x2, y2, w16(h), zoom_of(d));
    plain_disc(d, x1, y1, w16(h), zoom_of(d));
  }
  d.state.current = {x2, y2};
}

// thick_segment horizontal (also of zero length) or vertical, filled: one rectangle, and
// with rounded ends the discs at the end point, then at the start point.
void plain_axis_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, int width,
                        bool rounded) {
  const int h = (width | 1) >> 1;
  const bool horizontal = y1 == y2;
  const Point a = horizontal ? Point{x1, w16(y1 + h)} : Point{w16(x1 - h), y1};
  const Point e = horizontal ? Point{x2, w16(y1 - h)} : Point{w16(x1 + h), y2};
  raster::fill_rect(d, std::min(a.x, e.x), std::min(a.y, e.y), std::max(a.x, e.x), std::max(a.y, e.y));
  if (rounded && h >= 2) {
    plain_disc(d, x2, y2, w16(h), zoom_of(d));
    plain_disc(d, x1, y1, w16(h), zoom_of(d));
  }
  d.state.current = {x2, y2};
}

// obround, filled: a disc, or the rectangle between the two half discs and the discs.
void plain_filled_obround(Driver& d, std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b) {
  d.state.current = {x, y};
  const state::ClipWindow& w = d.state.window;
  if (w16(x - a) > w.xmax || w16(x + a) < w.xmin || w16(y - b) > w.ymax || w16(y + b) < w.ymin) return;
  if (a <= 0 || b <= 0) return;
  const int z = zoom_of(d);
  const std::int16_t r = std::min(a, b), s = w16(std::max(a, b) - r);
  if (a == b) {
    plain_disc(d, x, y, r, z);
    return;
  }
  const Point from = a > b ? Point{w16(x - s), y} : Point{x, w16(y - s)};
  const Point to = a > b ? Point{w16(x + s), y} : Point{x, w16(y + s)};
  // Corners A and D of the body, the smaller and larger of each coordinate taken.
  const Point corner_a = a > b ? Point{from.x, w16(y + r)} : Point{w16(x - r), from.y};
  const Point corner_d = a > b ? Point{to.x, w16(y - r)} : Point{w16(x + r), to.y};
  raster::fill_rect(d, std::min(corner_a.x, corner_d.x), std::min(corner_a.y, corner_d.y),
                    std::max(corner_a.x, corner_d.x), std::max(corner_a.y, corner_d.y));
  if (r >= 2) {
    plain_disc(d, to.x, to.y, r, z);
    plain_disc(d, from.x, from.y, r, z);
  }
  d.state.current = to;
}

struct Setting {
  int zoom;
  std::int16_t xmin, ymin, width, height;  // the window, [pixels] wide and high
  std::int16_t offset_x, offset_y;
  bool xor_mode;
  std::int16_t spare = 0;  // world units added to the window's width and height
};

// A random world point in the window or up to `margin` pixels beyond its edges.
std::pair<std::int16_t, std::int16_t> point_near_window(std::mt19937& gen, const Setting& s, int margin) {
  std::uniform_int_distribution<int> cx(s.xmin - margin * s.zoom, s.xmin + (s.width + margin) * s.zoom),
      cy(s.ymin - margin * s.zoom, s.ymin + (s.height + margin) * s.zoom);
  const std::int16_t x = w16(cx(gen));
  return {x, w16(cy(gen))};
}

class BoardFigures : public ::testing::Test {
 protected:
  // Both rigs set up alike on a patterned screen, the figure drawn by each: all of
  // display memory (the undisplayed bank tails too) and the current points must agree.
  template <class Fast, class Plain>
  ::testing::AssertionResult same_drawing(const Setting& s, Fast fast, Plain plain) {
    for (Rig* rig : {&a_, &b_}) {
      Driver& d = rig->d();
      driver::set_or_mode(d);
      state::set_zoom(d, static_cast<std::uint16_t>(s.zoom));
      state::set_clip_window(d, s.xmin, s.ymin, w16(s.xmin + s.width * s.zoom - 1 + s.spare),
                             w16(s.ymin + s.height * s.zoom - 1 + s.spare));
      state::set_screen_offset(d, s.offset_x, s.offset_y);
      for (int i = 0; i < 0x8000; ++i) rig->fb()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
      if (s.xor_mode) driver::set_xor_mode(d);
    }
    fast(a_.d());
    plain(b_.d());
    const auto fa = testing::screen_of(a_), fb = testing::screen_of(b_);
    if (fa != fb) return ::testing::AssertionFailure() << testing::screen_difference(fa.data(), fb.data(), "fast", "plain");
    if (a_.d().state.current != b_.d().state.current) return ::testing::AssertionFailure() << "current points differ";
    return ::testing::AssertionSuccess();
  }

  Rig a_{testing::with_zoom(4)};
  Rig b_{testing::with_zoom(4)};
};

// Settings like a board's view: a window smaller than the screen or as large, placed
// so that some figures fall beyond it and some rows beyond the screen's last row.
Setting random_setting(std::mt19937& gen) {
  std::uniform_int_distribution<int> zoom(1, 4), corner(-400, 400), offset(-30, 120), width(200, 720),
      height(100, 348), bit(0, 1);
  Setting s{};
  s.zoom = zoom(gen);
  s.xmin = w16(corner(gen));
  s.ymin = w16(corner(gen));
  s.width = w16(width(gen));
  s.height = w16(height(gen));
  s.offset_x = w16(offset(gen));
  s.offset_y = w16(offset(gen));
  // Now and then a screen offset near 32767, where mapped columns wrap at 16 bits.
  if (zoom(gen) == 1 && bit(gen) == 1) s.offset_x = w16(32767 - s.width + offset(gen));
  s.xor_mode = bit(gen) == 1;
  return s;
}

::testing::Message describe(const Setting& s) {
  ::testing::Message m;
  m << " zoom " << s.zoom << " window " << s.xmin << " " << s.ymin << " " << s.width << "x" << s.height
    << " offset " << s.offset_x << " " << s.offset_y << (s.xor_mode ? " xor" : " or");
  return m;
}

TEST_F(BoardFigures, SmallDiscsDrawWhatThePlainFormDraws) {
  std::mt19937 gen(15);
  std::uniform_int_distribution<int> pixels(0, 16), sub(0, 3);
  for (int i = 0; i < 1500; ++i) {
    const Setting s = random_setting(gen);
    const auto [x, y] = point_near_window(gen, s, 20);
    const std::int16_t r = w16(pixels(gen) * s.zoom + sub(gen) % s.zoom);
    EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::filled_circle(d, x, y, r); },
                             [&](Driver& d) { plain_disc(d, x, y, r, s.zoom); }))
        << "disc " << x << " " << y << " r " << r << describe(s);
  }
}

TEST_F(BoardFigures, FilledObroundsDrawWhatThePlainFormDraws) {
  std::mt19937 gen(16);
  std::uniform_int_distribution<int> half(1, 12), longer(0, 10), shape(0, 2), sub(0, 3);
  for (int i = 0; i < 1500; ++i) {
    const Setting s = random_setting(gen);
    const auto [x, y] = point_near_window(gen, s, 25);
    const int r = half(gen) * s.zoom + sub(gen) % s.zoom, k = shape(gen), extra = longer(gen) * s.zoom + sub(gen);
    const std::int16_t a = w16(k == 1 ? r + extra : r), b = w16(k == 2 ? r + extra : r);
    EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::obround(d, x, y, a, b, 1); },
                             [&](Driver& d) { plain_filled_obround(d, x, y, a, b); }))
        << "obround " << x << " " << y << " " << a << " " << b << describe(s);
  }
}

TEST_F(BoardFigures, GeneralSegmentsDrawWhatThePlainFormDraws) {
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> length(1, 120), width(0, 16), bit(0, 1), sub(0, 3);
  int compared = 0;
  for (int i = 0; i < 1500; ++i) {
    const Setting s = random_setting(gen);
    const auto [x1, y1] = point_near_window(gen, s, 40);
    const std::int16_t x2 = w16(x1 + (bit(gen) ? 1 : -1) * (length(gen) * s.zoom + sub(gen)));
    const std::int16_t y2 = w16(y1 + (bit(gen) ? 1 : -1) * (length(gen) * s.zoom + sub(gen)));
    if (std::abs(x2 - x1) == std::abs(y2 - y1)) continue;
    const int wd = width(gen) * s.zoom + sub(gen);
    const bool rounded = bit(gen) == 1;
    EXPECT_TRUE(same_drawing(
        s, [&](Driver& d) { curves::thick_segment(d, x1, y1, x2, y2, w16(wd), rounded ? 2 : 1); },
        [&](Driver& d) { plain_general_segment(d, x1, y1, x2, y2, wd, rounded); }))
        << "segment " << x1 << " " << y1 << " " << x2 << " " << y2 << " w " << wd << (rounded ? " rounded" : "")
        << describe(s);
    ++compared;
  }
  EXPECT_GT(compared, 1400);
}

TEST_F(BoardFigures, AxisParallelSegmentsDrawWhatThePlainFormDraws) {
  std::mt19937 gen(18);
  std::uniform_int_distribution<int> length(0, 120), width(0, 16), bit(0, 1), sub(0, 3);
  for (int i = 0; i < 1500; ++i) {
    const Setting s = random_setting(gen);
    const auto [x1, y1] = point_near_window(gen, s, 40);
    const int run = (bit(gen) ? 1 : -1) * (length(gen) * s.zoom + sub(gen));
    const bool horizontal = bit(gen) == 1;
    const std::int16_t x2 = horizontal ? w16(x1 + run) : x1, y2 = horizontal ? y1 : w16(y1 + run);
    const int wd = width(gen) * s.zoom + sub(gen);
    const bool rounded = bit(gen) == 1;
    EXPECT_TRUE(same_drawing(
        s, [&](Driver& d) { curves::thick_segment(d, x1, y1, x2, y2, w16(wd), rounded ? 2 : 1); },
        [&](Driver& d) { plain_axis_segment(d, x1, y1, x2, y2, wd, rounded); }))
        << "segment " << x1 << " " << y1 << " " << x2 << " " << y2 << " w " << wd << (rounded ? " rounded" : "")
        << describe(s);
  }
}

// Figures whose rows are written as 64-bit words where they fit one: columns and discs
// in the screen's first and last bytes (where a word would pass the row's end), and
// columns wider than a word, at zoom 1 and 3, OR and XOR.
TEST_F(BoardFigures, ColumnsAndDiscsAtTheRowsEndsDrawWhatThePlainFormDraws) {
  struct Column {
    int zoom, x, y1, y2, width;
  };
  const Column columns[] = {
      {1, 714, 40, 120, 9},  {1, 706, 40, 120, 15}, {1, 655, 40, 41, 27}, {1, 5, 40, 120, 11},
      {1, 360, 40, 200, 61}, {1, 360, 40, 200, 63}, {1, 360, 40, 200, 65}, {1, 300, 50, 60, 121},
      {3, 2142, 90, 300, 21}, {3, 1000, 90, 400, 190},
  };
  for (const bool xor_mode : {false, true}) {
    for (const Column& c : columns) {
      const Setting s{c.zoom, 0, 0, 720, 348, 0, 0, xor_mode};
      const auto x = w16(c.x), y1 = w16(c.y1), y2 = w16(c.y2), wd = w16(c.width);
      EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::thick_segment(d, x, y1, x, y2, wd, 2); },
                               [&](Driver& d) { plain_axis_segment(d, x, y1, x, y2, wd, true); }))
          << "column " << c.x << " " << c.y1 << " " << c.y2 << " w " << c.width << describe(s);
      const auto r = w16(c.width / 2);
      EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::filled_circle(d, x, y1, r); },
                               [&](Driver& d) { plain_disc(d, x, y1, r, c.zoom); }))
          << "disc " << c.x << " " << c.y1 << " r " << r << describe(s);
    }
  }
}

// Bars and columns above zoom 1 across each edge of the window, across the screen's
// edges, wholly beside the window, and with centres and half widths off the pixel grid;
// in windows that end on a pixel's last world unit and in windows that do not (spare),
// where the window's last pixel holds only part of a pixel's world units.
TEST_F(BoardFigures, BarsAndColumnsCutAboveZoomOneDrawWhatThePlainFormDraws) {
  struct Cut {
    int x1, y1, x2, y2;  // [pixels of the window], times the zoom, plus sub
    int sub, width;      // sub: world units added to every coordinate; width in pixels
  };
  const Cut cuts[] = {
      {-20, 50, 40, 50, 0, 9},   {-3, 80, 30, 80, 1, 12},   {150, 50, 210, 50, 2, 7},    {190, 60, 230, 60, 3, 14},
      {60, -4, 120, -4, 1, 11},  {60, 2, 120, 2, 0, 16},    {60, 98, 100, 98, 2, 10},    {60, 104, 100, 104, 3, 5},
      {-50, 30, -10, 30, 0, 9},  {70, 300, 120, 300, 1, 9}, {50, -30, 50, 40, 0, 9},     {30, 60, 30, 130, 1, 13},
      {-2, 40, -2, 80, 2, 12},   {199, 20, 199, 70, 3, 8},  {203, 20, 203, 70, 1, 15},   {80, 90, 80, 160, 0, 6},
      {100, 1, 100, 3, 2, 14},   {100, 96, 100, 99, 1, 16}, {400, 40, 400, 90, 0, 9},    {120, 50, 120, 50, 1, 10},
  };
  struct Place {
    int xmin, ymin, width, height, offset_x, offset_y, spare;
  };
  // A window inside the screen, one past its right and bottom edges, one past its left
  // and top edges; the spare world units make the last pixel a part one.
  const Place places[] = {{0, 0, 200, 100, 60, 30, 0},    {-400, 300, 200, 100, 600, 300, 0},
                          {100, -80, 200, 100, -40, -20, 0}, {0, 0, 200, 100, 60, 30, 1},
                          {-400, 300, 200, 100, 600, 300, 2}};
  for (const bool xor_mode : {false, true}) {
    for (int zoom = 2; zoom <= 4; ++zoom) {
      for (const Place& p : places) {
        const Setting s{zoom,       w16(p.xmin),     w16(p.ymin), w16(p.width), w16(p.height),
                        w16(p.offset_x), w16(p.offset_y), xor_mode,   w16(p.spare * (zoom - 1))};
        for (const Cut& c : cuts) {
          auto world = [&](int v, int base) { return w16(base + v * zoom + c.sub); };
          const auto x1 = world(c.x1, p.xmin), y1 = world(c.y1, p.ymin), x2 = world(c.x2, p.xmin),
                     y2 = world(c.y2, p.ymin);
          const auto wd = w16(c.width * zoom + c.sub);
          EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::thick_segment(d, x1, y1, x2, y2, wd, 2); },
                                   [&](Driver& d) { plain_axis_segment(d, x1, y1, x2, y2, wd, true); }))
              << "segment " << x1 << " " << y1 << " " << x2 << " " << y2 << " w " << wd << describe(s);
        }
      }
    }
  }
}

}  // namespace
}  // namespace doz
