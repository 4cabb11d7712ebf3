// Write-mode properties of every drawing operation, over seeded random figures in three
// views: drawn twice under XOR the screen is restored; a figure combines with whatever
// the screen held (OR sets, XOR inverts, the same pixels either way on a blank screen
// for figures that write each pixel once), whatever the WorkBuffer held; and what XOR
// leaves set is part of what OR sets. Operations whose layer draws nothing yet are
// skipped.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include "support/picture.h"
#include "support/random_calls.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;
using testing::View;
using Screen = std::vector<std::uint8_t>;

constexpr int kMoveTo = 30;

struct Op {
  int index;
  // Whether every pixel of the figure is written exactly once: lines, rectangles,
  // bitmap text and blocks, the banner. Outlines, discs, thick figures, stroke text,
  // dot grids and point lists write some pixels more than once (a circle's axis
  // pixels, a disc's centre row, the joints of strokes, dots that coincide), so under
  // XOR those pixels flip back and the figure is only a part of the OR figure.
  bool writes_once;
};

const Op kDrawingOps[] = {
    {5, true},   {17, false}, {19, false}, {20, false}, {21, false}, {22, false}, {23, true},
    {24, true},  {25, false}, {26, false}, {27, false}, {28, true},  {29, true},  {32, true},
    {33, true},  {34, true},  {35, false}, {36, false}, {37, true},  {38, true},  {39, false},
    {40, false}, {41, false}, {42, false}, {44, true},
};

const View kViews[] = {
    View{},                                               // zoom 1, the whole screen
    View{-300, -200, 1900, 900, 10, 5, 3},                // zoom 3, shifted
    View{100, 60, 400, 250, 150, 40, 1},                  // a small window
};

Screen screen(Rig& rig) { return Screen(rig.fb(), rig.fb() + 0x8000); }
void show(Rig& rig, const Screen& s) { std::memcpy(rig.fb(), s.data(), s.size()); }

Screen noise(testing::RandomCalls& gen) {
  Screen s(0x8000);
  for (std::size_t i = 0; i < s.size(); i += 4) {
    const auto r = static_cast<std::uint32_t>(gen.engine()());
    for (std::size_t k = 0; k < 4; ++k) s[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
  }
  return s;
}

std::string name_of(int index) { return std::string(driver::kOperations[static_cast<std::size_t>(index)].name); }

class WriteModeProperties : public ::testing::TestWithParam<Op> {};

// Runs `check` on many random figures of the operation; skips when none drew anything.
template <typename Check>
void for_figures(const Op& op, Check check) {
  bool drew = false;
  std::uint32_t seed = static_cast<std::uint32_t>(op.index) * 1000u;
  for (const View& view : kViews) {
    Rig rig(testing::with_zoom(10));
    testing::apply(rig, view);
    for (int trial = 0; trial < 16; ++trial) {
      rig.session().host_memory().reset();
      testing::RandomCalls gen(++seed);
      // A current point around the window, for the relative forms to move from.
      const testing::Words to = gen.arguments(rig, kMoveTo, view);
      rig.session().call(kMoveTo, to.data());
      const testing::Words w = gen.arguments(rig, op.index, view);
      // The state before the call, so that every drawing of the figure starts alike
      // (relative forms move the current point).
      const Driver start = rig.d();
      auto draw = [&](raster::WriteMode mode, const Screen& on) {
        rig.d() = start;
        driver::set_write_mode(rig.d(), mode);
        show(rig, on);
        // Whatever an earlier use left in the WorkBuffer must not show in the figure.
        const Screen scribble = noise(gen);
        std::memcpy(rig.pc().block(rig.d().work_buffer), scribble.data(), 0x4000);
        rig.session().call(op.index, w.data());
        return screen(rig);
      };
      drew |= check(draw, gen, "view " + std::to_string(&view - kViews) + " seed " + std::to_string(seed));
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
  if (!drew) GTEST_SKIP() << name_of(op.index) << " draws nothing yet";
}

TEST_P(WriteModeProperties, DrawnTwiceUnderXorRestoresTheScreen) {
  for_figures(GetParam(), [](auto& draw, testing::RandomCalls& gen, const std::string& where) {
    const Screen before = noise(gen);
    const Screen once = draw(raster::WriteMode::Xor, before);
    const Screen twice = draw(raster::WriteMode::Xor, once);
    EXPECT_TRUE(testing::same_screen(twice, before)) << where;
    return once != before;
  });
}

TEST_P(WriteModeProperties, FigureCombinesWithTheScreen) {
  const Op op = GetParam();
  for_figures(op, [&](auto& draw, testing::RandomCalls& gen, const std::string& where) {
    const Screen blank(0x8000, 0);
    const Screen background = noise(gen);
    const Screen or_figure = draw(raster::WriteMode::Or, blank);
    const Screen xor_figure = draw(raster::WriteMode::Xor, blank);
    const Screen or_drawn = draw(raster::WriteMode::Or, background);
    const Screen xor_drawn = draw(raster::WriteMode::Xor, background);
    bool combines = true, part = true;
    const std::uint8_t *bg = background.data(), *of = or_figure.data(), *xf = xor_figure.data(),
                       *od = or_drawn.data(), *xd = xor_drawn.data();
    for (std::size_t i = 0; i < blank.size(); ++i) {
      combines &= od[i] == (bg[i] | of[i]) && xd[i] == (bg[i] ^ xf[i]);
      part &= (xf[i] & ~of[i]) == 0;
    }
    const bool same = xor_figure == or_figure;
    EXPECT_TRUE(combines) << where << ": the figure depends on what the screen held";
    EXPECT_TRUE(part) << where << ": XOR set pixels that OR does not";
    if (op.writes_once) {
      EXPECT_TRUE(same) << where << ": some pixel was written twice";
    }
    return or_figure != blank;
  });
}

INSTANTIATE_TEST_SUITE_P(DrawingOperations, WriteModeProperties, ::testing::ValuesIn(kDrawingOps),
                         [](const ::testing::TestParamInfo<Op>& p) { return name_of(p.param.index); });

// invert_rect ignores the mode and inverts: twice is nothing, in either mode.
TEST(WriteModeProperties, InvertRectTwiceRestoresInEitherMode) {
  testing::RandomCalls gen(45);
  for (raster::WriteMode mode : {raster::WriteMode::Or, raster::WriteMode::Xor}) {
    for (const View& view : kViews) {
      Rig rig(testing::with_zoom(10));
      testing::apply(rig, view);
      driver::set_write_mode(rig.d(), mode);
      const Screen before = noise(gen);
      show(rig, before);
      const testing::Words w = gen.arguments(rig, 45, view);
      rig.session().call(45, w.data());
      rig.session().call(45, w.data());
      EXPECT_TRUE(testing::same_screen(screen(rig), before));
    }
  }
}

}  // namespace
}  // namespace doz
