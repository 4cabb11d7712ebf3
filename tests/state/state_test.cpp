// The drawing state: colour, the zoom table build, push and pop, and the mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <doz/driver/opening.h>
#include <doz/state/state_ops.h>
#include "state/mapping.h"
#include "support/rig.h"

namespace doz {
namespace {

using testing::Rig;

// Sets the drawing state through the state functions and compares the fields, the mapped
// coordinates and the zoom table as it lies in the machine's memory. Each test builds its own Rig,
// either closed or opened with a table made for a given zoom factor. entry() reads the table's
// 16-bit words directly, going from segment to linear address, so that a wrong table cannot hide
// behind the lookup that uses it. A recurring point is that the factor in force and the factor the
// table was built for are separate values and may differ.
std::uint16_t entry(Rig& rig, std::uint32_t i) {
  return rig.memory().read16((std::uint32_t{rig.d().state.zoom_table} << 4) + 2 * i);
}

TEST(State, ValuesAtLoad) {
  Rig rig(testing::closed());
  EXPECT_EQ(rig.call(9, {}).value, 1);
  EXPECT_EQ(rig.call(7, {}).value, 0x0F);
  // The window is empty at load and not the full display, so a script has to set one.
  EXPECT_EQ(rig.d().state.window, (state::ClipWindow{0, 0, 0, 0}));
  const platform::Far words = rig.reserve(4);
  // Passes two far pointers, offset before segment, to words that lie two bytes apart. The
  // operation stores the last column and the last row there.
  rig.call(6, {words.offset, words.segment, static_cast<std::uint16_t>(words.offset + 2), words.segment});
  EXPECT_EQ(rig.memory().read16(words), 719);
  EXPECT_EQ(rig.memory().read16(words.plus(2)), 347);
}

TEST(State, ColourIndexesByTheLowByte) {
  struct Case { std::uint16_t index; std::uint8_t before, after; };
  // Where a change is expected, the starting colour differs from the result so that the change
  // shows. Indexes 16 and 255 expect the colour they started with. 0x0100 has a low byte of 0 and
  // so acts like index 0.
  const Case cases[] = {{0, 0x0F, 0x00}, {9, 0x00, 0x0F}, {16, 0x00, 0x00}, {255, 0x0F, 0x0F}, {0x0100, 0x0F, 0x00}};
  for (const Case& c : cases) {
    Rig rig(testing::closed());
    rig.d().state.colour = c.before;
    state::set_colour(rig.d(), c.index);
    EXPECT_EQ(state::get_colour(rig.d()), c.after) << c.index;
  }
}

TEST(State, ZoomTableBuildsTheQuotientsAsFarAsTheFactorNeeds) {
  struct Case { std::uint16_t zoom; std::uint32_t built; };
  // A factor of 3 needs 720 * 3 = 2160 entries. For 50 that would be 36000, so the build stops at
  // the last whole multiple below 32768: 655 * 50 = 32750, and for 100 it is 327 * 100 = 32700.
  for (const Case c : {Case{3, 2160}, Case{50, 32750}, Case{100, 32700}}) {
    // Made for 100, so the block is large enough to look at the first entry after the built part.
    Rig rig(testing::with_zoom(100));
    state::set_zoom(rig.d(), c.zoom);
    SCOPED_TRACE(c.zoom);
    EXPECT_EQ(entry(rig, c.built - 1), (c.built - 1) / c.zoom);
    EXPECT_EQ(entry(rig, c.built), c.built);  // beyond the built part: still its index
    // Steps of 97 share no factor with 3, 50 or 100, so the samples fall on differing remainders.
    for (std::uint32_t i = 0; i < c.built; i += 97) ASSERT_EQ(entry(rig, i), i / c.zoom);
    EXPECT_EQ(rig.d().state.table_zoom, c.zoom);
  }
  Rig rig(testing::with_zoom(3));
  state::set_zoom(rig.d(), 3);
  EXPECT_EQ(entry(rig, 2159), 719);
}

TEST(State, ZoomRebuildsOnlyForANewFactor) {
  Rig rig(testing::with_zoom(5));
  state::set_zoom(rig.d(), 3);
  // Plants a mark in entry 10, at byte 20, which any rebuild would overwrite.
  rig.memory().write16((std::uint32_t{rig.d().state.zoom_table} << 4) + 20, 0xBEEF);
  state::set_zoom(rig.d(), 3);
  // A factor of 1 leaves the table alone, so going back to 3 finds it still valid.
  state::set_zoom(rig.d(), 1);
  state::set_zoom(rig.d(), 3);
  EXPECT_EQ(entry(rig, 10), 0xBEEF);
  state::set_zoom(rig.d(), 4);
  // The new factor rebuilds the table and the mark gives way to 10 / 4 = 2.
  EXPECT_EQ(entry(rig, 10), 2);
}

// A factor larger than the table was made for builds only as far as the block
// reaches; without a table the factor is stored, nothing is written, and the mapping
// treats the missing table as the identity.
TEST(State, ZoomNeverWritesOutsideTheTableBlock) {
  Rig rig(testing::with_zoom(2));
  const std::uint16_t table = rig.d().state.zoom_table;
  const std::uint32_t end = (std::uint32_t{table} + driver::zoom_table_paragraphs(2)) << 4;
  // Paints the 256 bytes after the block, so that a build running past its end would show.
  for (std::uint32_t a = end; a < end + 256; ++a) rig.memory().write8(a, 0x5A);
  state::set_zoom(rig.d(), 40);
  for (std::uint32_t a = end; a < end + 256; ++a) ASSERT_EQ(rig.memory().read8(a), 0x5A) << a;
  // Lies beyond the 1440 entries that a factor of 2 needs, yet it holds a quotient, 36: the build
  // uses the whole block.
  EXPECT_EQ(entry(rig, 1447), 1447 / 40);
  // Beyond the block the mapping divides instead of reading past it.
  EXPECT_EQ(state::zoom_lookup(rig.d(), 20000), 500);

  driver::free_buffers(rig.d());
  // Copied after the buffers are freed, so what freeing wrote does not count as a change.
  std::vector<std::uint8_t> before(rig.memory().data(), rig.memory().data() + platform::kMemorySize);
  state::set_zoom(rig.d(), 5);
  EXPECT_EQ(state::get_zoom(rig.d()), 5);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), rig.memory().data()));
  EXPECT_EQ(state::zoom_map(rig.d(), 123), 123);
}

TEST(State, MappingByWindowOffsetAndZoom) {
  Rig rig(testing::with_zoom(2));
  state::set_clip_window(rig.d(), 100, 200, 819, 547);
  EXPECT_EQ(state::map_column(rig.d(), 100), 0);
  EXPECT_EQ(state::map_row(rig.d(), 200), 0);
  EXPECT_EQ(state::map_column(rig.d(), 819), 719);
  EXPECT_EQ(state::map_row(rig.d(), 547), 347);
  state::set_zoom(rig.d(), 2);
  // (105 - 100) / 2 is 2, with the remainder dropped.
  EXPECT_EQ(state::map_column(rig.d(), 105), 2);
  EXPECT_EQ(state::map_row(rig.d(), 205), 2);
  state::set_screen_offset(rig.d(), 10, 20);
  // The offset is added after the division: 2 + 10 = 12, where adding it first would give 7.
  EXPECT_EQ(state::map_column(rig.d(), 105), 12);
  EXPECT_EQ(state::map_row(rig.d(), 205), 22);
}

TEST(State, PushAndPopKeepOneSlot) {
  Rig rig(testing::with_zoom(4));
  state::set_zoom(rig.d(), 2);
  state::set_colour(rig.d(), 0);
  state::set_clip_window(rig.d(), 1, 2, 3, 4);
  state::set_screen_offset(rig.d(), 5, 6);
  rig.d().state.current = {7, 8};
  state::push_state(rig.d());
  state::set_zoom(rig.d(), 4);
  state::set_colour(rig.d(), 3);
  state::set_clip_window(rig.d(), 10, 20, 30, 40);
  state::set_screen_offset(rig.d(), 50, 60);
  rig.d().state.current = {70, 80};
  // The second pop must give the same values, because popping does not empty the slot.
  for (int twice = 0; twice < 2; ++twice) {
    state::pop_state(rig.d());
    EXPECT_EQ(rig.d().state.zoom, 2);
    EXPECT_EQ(rig.d().state.colour, 0);
    EXPECT_EQ(rig.d().state.window, (state::ClipWindow{1, 2, 3, 4}));
    EXPECT_EQ(rig.d().state.offset, (state::Point{5, 6}));
    EXPECT_EQ(rig.d().state.current, (state::Point{7, 8}));
  }
  // The table still holds the quotients by 4 and is not rebuilt by the pop.
  EXPECT_EQ(rig.d().state.table_zoom, 4);
  // 9 / 4 is 2; a table rebuilt for the restored factor 2 would hold 4.
  EXPECT_EQ(entry(rig, 9), 2);

  Rig fresh(testing::closed());
  fresh.d().state.colour = 0;
  // Without a push before it, a pop brings back the values at load.
  state::pop_state(fresh.d());
  EXPECT_EQ(fresh.d().state.colour, 0x0F);
  EXPECT_EQ(fresh.d().state.zoom, 1);
}

}  // namespace
}  // namespace doz
