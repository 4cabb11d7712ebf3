// Any words to the line operations, in any drawing state the host can make (huge,
// reversed or off-screen windows, zooms beyond the table or without one): no crash,
// and no byte of memory outside display memory changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/opening.h>
#include <doz/state/state_ops.h>
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// Every byte of the 1 MiB except the 32 KB of display memory.
std::vector<std::uint8_t> outside_display(Rig& rig) {
  const std::uint8_t* all = rig.memory().data();
  std::vector<std::uint8_t> out(0x100000 - 0x8000);
  std::memcpy(out.data(), all, 0xB0000);
  std::memcpy(out.data() + 0xB0000, all + 0xB8000, 0x100000 - 0xB8000);
  return out;
}

TEST(LineSafety, AnyWordsWriteOnlyDisplayMemory) {
  std::mt19937 rng(2718);
  std::uniform_int_distribution<int> word(0, 0xFFFF), coin(0, 3), small(-800, 1500);
  auto any = [&] {  // mostly modest values, often the extremes, sometimes anything
    switch (coin(rng)) {
      case 0: return static_cast<std::uint16_t>(word(rng));
      case 1: return static_cast<std::uint16_t>(coin(rng) < 2 ? 0x8000 + coin(rng) : 0x7FFF - coin(rng));
      default: return static_cast<std::uint16_t>(small(rng));
    }
  };
  const int ops[] = {18, 19, 20, 23, 24, 25, 26, 28, 29, 30, 31};
  int rounds_that_drew = 0;
  for (int round = 0; round < 60; ++round) {
    Rig rig(testing::with_zoom(round % 3 == 0 ? 1 : 4));
    // The state a host can leave behind: any window, offset and zoom.
    if (round % 2 == 0) {
      rig.call(11, {any(), any(), any(), any()});
      rig.call(12, {any(), any()});
    } else {  // an ordered window shown near the screen
      auto a = static_cast<std::int16_t>(small(rng)), b = static_cast<std::int16_t>(small(rng));
      auto c = static_cast<std::int16_t>(small(rng)), e = static_cast<std::int16_t>(small(rng));
      state::set_clip_window(rig.d(), std::min(a, b), std::min(c, e), std::max(a, b), std::max(c, e));
      state::set_screen_offset(rig.d(), static_cast<std::int16_t>(small(rng) / 3), static_cast<std::int16_t>(small(rng) / 5));
    }
    const std::uint16_t zooms[] = {1, 2, 3, 4, 0, 7, 100, 0xFFFF};
    rig.call(10, {zooms[round % 8]});
    if (round % 5 == 4) rig.call(3, {});  // free the blocks: a zoom without a table
    if (round % 4 >= 2) rig.call(46, {});
    const std::vector<std::uint8_t> before = outside_display(rig);
    for (int i = 0; i < 150; ++i) {
      const int op = ops[static_cast<std::size_t>(word(rng)) % std::size(ops)];
      std::uint16_t w[4] = {any(), any(), any(), any()};
      if (op == 25 || op == 26) w[0] = static_cast<std::uint16_t>(1 + coin(rng) * 9);  // dense grids too
      rig.call(op, {w[0], w[1], w[2], w[3]});
    }
    ASSERT_TRUE(outside_display(rig) == before) << "round " << round;
    for (std::uint32_t b = 0; b < 0x8000; ++b) {
      if (rig.fb()[b] != 0) {
        ++rounds_that_drew;
        break;
      }
    }
  }
  EXPECT_GT(rounds_that_drew, 20);  // the words do reach the screen
}

// The extremes by name: a window spanning the whole 16-bit range at zoom 1 (wider than
// any table) and at a zoom whose table covers a fraction of it.
TEST(LineSafety, WholeRangeWindowsAndFarApartEnds) {
  for (std::uint16_t zoom : {std::uint16_t{1}, std::uint16_t{3}}) {
    Rig rig(testing::with_zoom(3));
    state::set_zoom(rig.d(), zoom);
    state::set_clip_window(rig.d(), -32768, -32768, 32767, 32767);
    for (std::int16_t o : {std::int16_t{-32768}, std::int16_t{-400}, std::int16_t{0}, std::int16_t{500}}) {
      state::set_screen_offset(rig.d(), o, o);
      const std::vector<std::uint8_t> before = outside_display(rig);
      const std::uint16_t lo = 0x8000, hi = 0x7FFF;
      for (int op : {19, 23, 28}) {
        rig.call(op, {lo, lo, hi, hi});
        rig.call(op, {hi, lo, lo, hi});
        rig.call(op, {lo, 0, hi, 1});
        rig.call(op, {0, lo, 1, hi});
      }
      rig.call(25, {1});
      rig.call(26, {3, 0x7FFF, 0x7FFF});
      ASSERT_TRUE(outside_display(rig) == before) << "zoom " << zoom << " offset " << o;
    }
  }
}

}  // namespace
}  // namespace doz
