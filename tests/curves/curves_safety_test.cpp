// Every curve operation called through the table with arbitrary words, under random
// windows, offsets and zoom factors: nothing is written outside display memory and the
// WorkBuffer, and drawing twice under XOR restores the screen.
#include <gtest/gtest.h>

#include <random>

#include <doz/curves/circles.h>
#include <doz/curves/thick_arcs.h>
#include <doz/curves/thick_segments.h>
#include <doz/state/state_ops.h>
#include "curve_fixtures.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// Operation numbers for rig.call. The last test pairs each one with its typed function, so a wrong
// number here shows up there as a different picture or current point.
constexpr int kThickArc = 17, kObround = 21, kObroundRel = 22, kPlotPoints = 27, kThickSegment = 41,
              kThickSegmentRel = 42;

// xmax and ymax stay 0 in the test below, which works out the window's far edges when it sets the
// window.
struct Setting {
  std::uint16_t zoom;
  std::int16_t xmin, ymin, xmax, ymax, ox, oy;
};

TEST(CurvesSafety, ArbitraryWordsStayInsideTheirMemory) {
  std::mt19937 gen(1234);
  std::uniform_int_distribution<int> any(0, 0xFFFF), small(-1500, 1500), pick(0, 5), zoom(1, 8);
  // Mostly plausible values, sometimes any word at all.
  auto word = [&]() -> std::uint16_t {
    // One word in six comes from the full 16-bit range. Negative values wrap, so -1 is passed as
    // 0xFFFF.
    return static_cast<std::uint16_t>(pick(gen) == 0 ? any(gen) : small(gen));
  };
  for (int round = 0; round < 100; ++round) {
    const bool open = round % 10 != 9;
    // The table is built for factor 8, the largest that the zoom distribution yields. Rounds 9, 19
    // and so on use the closed options and leave the zoom factor alone.
    testing::RigOptions options = open ? testing::with_zoom(8) : testing::closed();
    Rig rig(options);
    const Setting s{static_cast<std::uint16_t>(zoom(gen)), static_cast<std::int16_t>(small(gen)),
                    static_cast<std::int16_t>(small(gen)), 0, 0, static_cast<std::int16_t>(small(gen) / 3),
                    static_cast<std::int16_t>(small(gen) / 3)};
    if (open) state::set_zoom(rig.d(), s.zoom);
    // The far edge lies 10 to 3009 units past the near one. Even from 1500 it reaches only 4509,
    // so the window never wraps or turns inside out.
    state::set_clip_window(rig.d(), s.xmin, s.ymin, static_cast<std::int16_t>(s.xmin + 10 + (any(gen) % 3000)),
                           static_cast<std::int16_t>(s.ymin + 10 + (any(gen) % 3000)));
    state::set_screen_offset(rig.d(), s.ox, s.oy);
    std::vector<std::uint16_t> list;
    for (int i = 0; i < 64; ++i) list.push_back(word());
    // The list has to be in memory before the guard takes its copy, or placing it would count as a
    // stray write.
    const platform::Far points = rig.place_words(list);
    testing::WorkBufferGuard guard(rig);
    for (int call = 0; call < 12; ++call) {
      const int op = std::array{kThickArc, kObround, kObroundRel, kPlotPoints, kThickSegment,
                                kThickSegmentRel}[static_cast<std::size_t>(call % 6)];
      std::array<std::uint16_t, 8> w{};
      for (auto& v : w) v = word();
      if (op == kPlotPoints) {
        // Counts run from -10 to 69 while the list holds 32 pairs, so this covers both counts
        // below one and reads past the list's end.
        w[0] = static_cast<std::uint16_t>(any(gen) % 80 - 10);
        w[1] = points.offset;
        w[2] = points.segment;
      }
      // Word 2 is the first half size. The unsigned remainder keeps it within 0 to 399: -1 is
      // 65535 and becomes 335. Word 3 stays arbitrary.
      if (op == kObround || op == kObroundRel) w[2] = static_cast<std::uint16_t>(w[2] % 400);
      // The relative forms draw from CurrentPoint, which the absolute forms move.
      const state::Point start{static_cast<std::int16_t>(small(gen)), static_cast<std::int16_t>(small(gen))};
      auto call_it = [&] {
        rig.d().state.current = start;
        rig.call(op, {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]});
      };
      EXPECT_TRUE(testing::xor_twice_restores(rig, call_it)) << "op " << op << " round " << round;
      // xor_twice_restores leaves OR mode set, so this third drawing puts the OR writes under the
      // guard as well.
      call_it();
      ASSERT_TRUE(guard.unchanged_outside()) << "op " << op << " round " << round;
    }
  }
}

TEST(CurvesSafety, AZoomFactorWithoutAZoomTableMapsAsZoomOne) {
  // The mapping takes offsets as they are when no table exists; the filled curves,
  // which scale pixel counts back to world units, follow it instead of drawing every
  // second row.
  auto draw = [](Rig& rig) {
    rig.call(kObround, {200, 150, 40, 40, 1});
    rig.call(kThickSegment, {300, 60, 500, 140, 25, 2});
    rig.call(kThickArc, {600, 200, 650, 150, 650, 250, 40, 21});
  };
  Rig plain;  // max zoom 1: no ZoomTable
  draw(plain);
  Rig untabled;
  state::set_zoom(untabled.d(), 2);
  // Without this precondition the test could pass through an ordinary table and never reach the
  // fallback.
  ASSERT_EQ(untabled.d().state.zoom_table, 0);
  draw(untabled);
  EXPECT_TRUE(testing::same_screen(testing::screen_of(untabled), testing::screen_of(plain)));
}

TEST(CurvesSafety, TheTablePathAndTheTypedPathAgree) {
  std::mt19937 gen(77);
  std::uniform_int_distribution<int> coord(-100, 800), size(-3, 120);
  auto v = [&](std::uniform_int_distribution<int>& d) { return static_cast<std::int16_t>(d(gen)); };
  auto u = [](std::int16_t x) { return static_cast<std::uint16_t>(x); };
  for (int i = 0; i < 40; ++i) {
    Rig table, typed;
    const std::int16_t a = v(coord), b = v(coord), c = v(coord), e = v(coord), f = v(coord), g = v(coord);
    // Sizes from -3 to 120 include the zero and negative ones, for which obround only moves the
    // current point.
    const std::int16_t r = v(size), w = v(size);
    // The flag serves as obround's fill flag and as the segment's style. Obround draws an outline
    // for 0 and fills for 1 to 3.
    const auto flag = static_cast<std::uint16_t>(i % 4);
    // The calls of one case build on each other: the screen is not cleared, and each relative form
    // starts from the current point left by the call before it.
    table.call(kObround, {u(a), u(b), u(r), u(w), flag});
    curves::obround(typed.d(), a, b, r, w, flag);
    table.call(kObroundRel, {u(c), u(e), u(w), u(r), flag});
    curves::obround_rel(typed.d(), c, e, w, r, flag);
    table.call(kThickSegment, {u(a), u(b), u(c), u(e), u(w), flag});
    curves::thick_segment(typed.d(), a, b, c, e, w, flag);
    table.call(kThickSegmentRel, {u(f), u(g), u(r), flag});
    curves::thick_segment_rel(typed.d(), f, g, r, flag);
    table.call(kThickArc, {u(a), u(b), u(c), u(e), u(f), u(g), u(r), u(w)});
    curves::thick_arc(typed.d(), a, b, c, e, f, g, r, w);
    // Each rig has its own memory, so the list is placed in both. Pairs after the first are
    // offsets from it: a base of (100, 50) gives (101, 52) and (103, 54).
    const platform::Far pts_table = table.place_words({u(a), u(b), 1, 2, 3, 4, u(c), u(e)});
    const platform::Far pts_typed = typed.place_words({u(a), u(b), 1, 2, 3, 4, u(c), u(e)});
    table.call(kPlotPoints, {4, pts_table.offset, pts_table.segment});
    curves::plot_points(typed.d(), 4, pts_typed);
    EXPECT_TRUE(testing::same_screen(testing::screen_of(table), testing::screen_of(typed))) << "case " << i;
    // Catches a difference that leaves no pixels, such as a figure wholly outside the window that
    // still moves the current point.
    EXPECT_EQ(table.d().state.current, typed.d().state.current) << "case " << i;
  }
}

}  // namespace
}  // namespace doz
