// Figures that lie wholly inside the window skip the clipping of every span, line and
// point: filled circles, outline circles and obrounds, and the band of a diagonal thick
// segment must draw exactly what the plain forms built from line and plot_eight_way
// draw, at every zoom, in both write modes, on and partly off the screen.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <doz/curves/circles.h>
#include <doz/curves/thick_segments.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/lines/world_lines.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "plain_disc.h"
#include "reference_band.h"
#include "curves/filled_circle.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;
using state::Point;

using testing::plain_band;
using testing::plain_disc;
using testing::recurrence;
using testing::w16;

// The outline circle as plot_eight_way per octant point.
void plain_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r) {
  d.state.current = {x, y};
  auto eight = [&](int px, int py) {
    curves::plot_eight_way(d, curves::ObroundShape::Circle, 0, w16(px), w16(py));
  };
  recurrence(r, eight, [](int, int) {});
}

struct Setting {
  std::uint16_t zoom;
  std::int16_t xmin, ymin;
  std::int16_t offset_x, offset_y;
  bool xor_mode;
};

// Both rigs set up alike, a patterned screen, the figure drawn by each: the screens and
// the current points must agree.
template <class Fast, class Plain>
::testing::AssertionResult same_drawing(const Setting& s, Fast fast, Plain plain) {
  Rig a(testing::with_zoom(4)), b(testing::with_zoom(4));
  for (Rig* rig : {&a, &b}) {
    state::set_zoom(rig->d(), s.zoom);
    state::set_clip_window(rig->d(), s.xmin, s.ymin, w16(s.xmin + 700 * s.zoom), w16(s.ymin + 330 * s.zoom));
    state::set_screen_offset(rig->d(), s.offset_x, s.offset_y);
    for (int i = 0; i < 0x8000; ++i) rig->fb()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
    if (s.xor_mode) driver::set_xor_mode(rig->d());
  }
  fast(a.d());
  plain(b.d());
  if (auto d = testing::screen_difference(a.fb(), b.fb(), "fast", "plain"); !d.empty())
    return ::testing::AssertionFailure() << d;
  if (a.d().state.current != b.d().state.current) return ::testing::AssertionFailure() << "current points differ";
  return ::testing::AssertionSuccess();
}

TEST(InsidePaths, DrawWhatThePlainFormsDraw) {
  std::mt19937 gen(31);
  std::uniform_int_distribution<int> zoom(1, 4), corner(-300, 300), offset(-40, 60), radius(1, 200), bit(0, 1);
  for (int i = 0; i < 300; ++i) {
    const Setting s{static_cast<std::uint16_t>(zoom(gen)), w16(corner(gen)), w16(corner(gen)), w16(offset(gen)),
                    w16(offset(gen)), bit(gen) == 1};
    // Centres over the window and a little beyond, so that some figures are inside,
    // some cut by the window and some partly off the screen.
    std::uniform_int_distribution<int> cx(s.xmin - 50, s.xmin + 750 * s.zoom), cy(s.ymin - 50, s.ymin + 380 * s.zoom);
    const std::int16_t x = w16(cx(gen)), y = w16(cy(gen)), r = w16(radius(gen) * s.zoom / 2);
    const int z = s.zoom;
    EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::filled_circle(d, x, y, r); },
                             [&](Driver& d) { plain_disc(d, x, y, r, z); }))
        << "disc " << x << " " << y << " r " << r << " zoom " << z << " xor " << s.xor_mode;
    if (z == 1) {
      EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::obround(d, x, y, r, r, 0); },
                               [&](Driver& d) { plain_circle(d, x, y, r); }))
          << "circle " << x << " " << y << " r " << r << " xor " << s.xor_mode;
    }
    const std::int16_t n = w16((bit(gen) ? 1 : -1) * radius(gen) * z / 2), m = w16((bit(gen) ? 1 : -1) * n);
    if (n == 0) continue;
    const int width = radius(gen) / 4;
    EXPECT_TRUE(same_drawing(s, [&](Driver& d) { curves::thick_segment(d, x, y, w16(x + n), w16(y + m), w16(width), 1); },
                             [&](Driver& d) { plain_band(d, x, y, w16(x + n), w16(y + m), width); }))
        << "band " << x << " " << y << " by " << n << " " << m << " w " << width << " zoom " << z << " xor "
        << s.xor_mode;
  }
}

// The outline obround as obround draws it, its arcs as plot_eight_way per octant point.
void plain_outline(Driver& d, std::int16_t x, std::int16_t y, std::int16_t a, std::int16_t b) {
  const std::int16_t r = a < b ? a : b, straight = w16((a < b ? b : a) - r);
  const auto shape = a == b ? curves::ObroundShape::Circle : a > b ? curves::ObroundShape::Wide : curves::ObroundShape::Tall;
  if (shape == curves::ObroundShape::Wide) {
    lines::line(d, w16(x - straight), w16(y + r), w16(x + straight), w16(y + r));
    lines::line(d, w16(x - straight), w16(y - r), w16(x + straight), w16(y - r));
  } else if (shape == curves::ObroundShape::Tall) {
    lines::line(d, w16(x + r), w16(y - straight), w16(x + r), w16(y + straight));
    lines::line(d, w16(x - r), w16(y - straight), w16(x - r), w16(y + straight));
  }
  d.state.current = {x, y};
  recurrence(r, [&](int px, int py) { curves::plot_eight_way(d, shape, straight, w16(px), w16(py)); }, [](int, int) {});
}

// Outlines wholly on the screen take the direct form: every radius that fits, circles,
// wide and tall obrounds, centres at every column of a byte and every bank, in both
// write modes over a patterned screen (under XOR the pixels where images meet are
// combined twice and must vanish as the plain form's do).
TEST(InsidePaths, OutlinesOnTheScreenDrawWhatThePlainFormsDraw) {
  Rig fast, plain;
  for (bool xor_mode : {false, true}) {
    for (Rig* rig : {&fast, &plain})
      if (xor_mode) driver::set_xor_mode(rig->d());
    for (int r = 1; r <= 170; ++r) {
      const std::int16_t x = w16(355 + (r * 3) % 8), y = w16(173 + r % 4);
      const int d = r % 29 + 1;
      const struct {
        const char* name;
        int a, b;
      } shapes[] = {{"circle", r, r}, {"wide", r + d, r}, {"tall", r, r + d}};
      for (const auto& shape : shapes) {
        if (x - shape.a < 0 || x + shape.a > 719 || y - shape.b < 0 || y + shape.b > 347) continue;
        for (Rig* rig : {&fast, &plain})
          for (int i = 0; i < 0x8000; ++i) rig->fb()[i] = static_cast<std::uint8_t>(i * 13 + (i >> 5));
        curves::obround(fast.d(), x, y, w16(shape.a), w16(shape.b), 0);
        plain_outline(plain.d(), x, y, w16(shape.a), w16(shape.b));
        EXPECT_EQ(testing::screen_difference(fast.fb(), plain.fb(), "fast", "plain"), "")
            << shape.name << " " << shape.a << " x " << shape.b << " at " << x << ", " << y << " xor " << xor_mode;
      }
    }
  }
}

}  // namespace
}  // namespace doz
