// Whole-table properties over seeded random calls: the table path and the typed C++
// path leave identical memory, and random host programs keep every call to the memory
// it may write (the memory guard, the same one the table fuzzer runs).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include <doz/cursor/cursor.h>
#include <doz/curves/circles.h>
#include <doz/curves/thick_arcs.h>
#include <doz/curves/thick_segments.h>
#include <doz/driver/opening.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/lines/dot_grid.h>
#include <doz/lines/styled_lines.h>
#include <doz/lines/wide_lines.h>
#include <doz/lines/world_lines.h>
#include <doz/raster/rectangles.h>
#include <doz/raster/screen_save.h>
#include <doz/state/state_ops.h>
#include <doz/text/banner.h>
#include <doz/text/bitmap_blocks.h>
#include <doz/text/bitmap_text.h>
#include <doz/text/stroke_text.h>
#include "support/call_program.h"
#include "support/picture.h"
#include "support/random_calls.h"
#include "support/rig.h"

namespace doz {
namespace {

using driver::OpResult;
using driver::ResultKind;
using platform::Far;
using testing::Rig;

// The words of one call, read by position as the table lists them.
struct Args {
  // Only a reference is held, so the words must outlive the Args. The test builds one as a
  // temporary around the step's own `w`, which lasts until the comparisons are over.
  const testing::Words& w;
  // The same 16 bits read as signed: a word of 65436 comes back as -100.
  std::int16_t s(int i) const { return static_cast<std::int16_t>(w[static_cast<std::size_t>(i)]); }
  std::uint16_t u(int i) const { return w[static_cast<std::size_t>(i)]; }
  // A far pointer takes two positions, offset first and then segment, so the next argument is at i
  // + 2. Operation 0 therefore reads far(0), u(2) and far(3), five words in all.
  Far far(int i) const { return Far{u(i), u(i + 1)}; }
};

// For calls that return nothing. The test compares kind, value and segment for these too, so the
// table path has to report the same empty result.
OpResult none() { return {}; }
// The segment is set to 0 because it is compared even when the result is a single word.
OpResult word(std::uint16_t v) { return {ResultKind::Word, v, 0}; }

using Typed = std::function<OpResult(Driver&, const Args&)>;

// Each operation as a library user calls it, written from the table's argument lists.
const std::vector<Typed>& typed_calls() {
  // The position in this list is the operation number; the numbers in the margin are only labels.
  // An entry added or moved must keep the order of driver::kOperations, or a typed call is set
  // against a different operation. The list is static, so it is built on the first use and the
  // returned reference stays valid.
  static const std::vector<Typed> calls = {
      /* 0*/ [](Driver& d, const Args& a) { return word(driver::open_graphics(d, a.far(0), a.u(2), a.far(3))); },
      /* 1*/ [](Driver& d, const Args&) { driver::close_graphics(d); return none(); },
      /* 2*/ [](Driver& d, const Args& a) { return word(driver::alloc_buffers(d, a.far(0), a.u(2), a.far(3))); },
      /* 3*/ [](Driver& d, const Args&) { driver::free_buffers(d); return none(); },
      /* 4*/ [](Driver& d, const Args&) { Far f = driver::get_work_buffer(d); return OpResult{ResultKind::Far, f.offset, f.segment}; },
      /* 5*/ [](Driver& d, const Args&) { text::draw_banner(d); return none(); },
      /* 6*/ [](Driver& d, const Args& a) { state::get_screen_extent(d, a.far(0), a.far(2)); return none(); },
      /* 7*/ [](Driver& d, const Args&) { return OpResult{ResultKind::Byte, state::get_colour(d), 0}; },
      /* 8*/ [](Driver& d, const Args& a) { state::set_colour(d, a.u(0)); return none(); },
      /* 9*/ [](Driver& d, const Args&) { return word(state::get_zoom(d)); },
      /*10*/ [](Driver& d, const Args& a) { state::set_zoom(d, a.u(0)); return none(); },
      /*11*/ [](Driver& d, const Args& a) { state::set_clip_window(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*12*/ [](Driver& d, const Args& a) { state::set_screen_offset(d, a.s(0), a.s(1)); return none(); },
      /*13*/ [](Driver& d, const Args& a) { cursor::set_cursor(d, a.u(0), a.s(1), a.s(2)); return none(); },
      /*14*/ [](Driver& d, const Args& a) { cursor::set_cursor_shape(d, a.u(0), a.s(1)); return none(); },
      /*15*/ [](Driver& d, const Args&) { state::push_state(d); return none(); },
      /*16*/ [](Driver& d, const Args&) { state::pop_state(d); return none(); },
      /*17*/ [](Driver& d, const Args& a) { curves::thick_arc(d, a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6), a.s(7)); return none(); },
      /*18*/ [](Driver& d, const Args& a) { lines::no_op3(d, a.u(0), a.u(1), a.u(2)); return none(); },
      /*19*/ [](Driver& d, const Args& a) { lines::wide_line(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*20*/ [](Driver& d, const Args& a) { lines::wide_line_rel(d, a.s(0), a.s(1)); return none(); },
      /*21*/ [](Driver& d, const Args& a) { curves::obround(d, a.s(0), a.s(1), a.s(2), a.s(3), a.u(4)); return none(); },
      /*22*/ [](Driver& d, const Args& a) { curves::obround_rel(d, a.s(0), a.s(1), a.s(2), a.s(3), a.u(4)); return none(); },
      /*23*/ [](Driver& d, const Args& a) { lines::styled_line(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*24*/ [](Driver& d, const Args& a) { lines::styled_line_rel(d, a.s(0), a.s(1)); return none(); },
      /*25*/ [](Driver& d, const Args& a) { lines::dot_grid(d, a.s(0)); return none(); },
      /*26*/ [](Driver& d, const Args& a) { lines::dot_grid_offset(d, a.s(0), a.s(1), a.s(2)); return none(); },
      /*27*/ [](Driver& d, const Args& a) { curves::plot_points(d, a.s(0), a.far(1)); return none(); },
      /*28*/ [](Driver& d, const Args& a) { lines::line(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*29*/ [](Driver& d, const Args& a) { lines::line_rel(d, a.s(0), a.s(1)); return none(); },
      /*30*/ [](Driver& d, const Args& a) { lines::move_to(d, a.s(0), a.s(1)); return none(); },
      /*31*/ [](Driver& d, const Args& a) { lines::move_rel(d, a.s(0), a.s(1)); return none(); },
      /*32*/ [](Driver& d, const Args& a) {
        // The far pointer fills words 0 and 1, so the six signed values run from 2 to 7 and the
        // unsigned last one is word 8.
        text::draw_bitmap_rel(d, a.far(0), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6), a.s(7), a.u(8));
        return none();
      },
      /*33*/ [](Driver& d, const Args& a) { text::bitmap_text_z(d, a.u(0), a.far(1), a.s(3), a.s(4)); return none(); },
      /*34*/ [](Driver& d, const Args& a) { text::bitmap_text_z_rel(d, a.u(0), a.far(1), a.s(3), a.s(4)); return none(); },
      /*35*/ [](Driver& d, const Args& a) { text::stroke_text_z(d, a.u(0), a.far(1), a.s(3), a.s(4), a.s(5)); return none(); },
      /*36*/ [](Driver& d, const Args& a) { text::stroke_text_z_rel(d, a.u(0), a.far(1), a.s(3), a.s(4), a.s(5)); return none(); },
      /*37*/ [](Driver& d, const Args& a) { text::bitmap_text(d, a.far(0), a.s(2), a.s(3)); return none(); },
      /*38*/ [](Driver& d, const Args& a) { text::bitmap_text_rel(d, a.far(0), a.s(2), a.s(3)); return none(); },
      /*39*/ [](Driver& d, const Args& a) { text::stroke_text(d, a.far(0), a.s(2), a.s(3), a.s(4)); return none(); },
      /*40*/ [](Driver& d, const Args& a) { text::stroke_text_rel(d, a.far(0), a.s(2), a.s(3), a.s(4)); return none(); },
      /*41*/ [](Driver& d, const Args& a) { curves::thick_segment(d, a.s(0), a.s(1), a.s(2), a.s(3), a.s(4), a.u(5)); return none(); },
      /*42*/ [](Driver& d, const Args& a) { curves::thick_segment_rel(d, a.s(0), a.s(1), a.s(2), a.u(3)); return none(); },
      /*43*/ [](Driver& d, const Args& a) { raster::clear_rect(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*44*/ [](Driver& d, const Args& a) { raster::fill_rect(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*45*/ [](Driver& d, const Args& a) { raster::invert_rect(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*46*/ [](Driver& d, const Args&) { driver::set_xor_mode(d); return none(); },
      /*47*/ [](Driver& d, const Args&) { driver::set_or_mode(d); return none(); },
      /*48*/ [](Driver& d, const Args&) { driver::set_xor_mode(d); return none(); },
      /*49*/ [](Driver& d, const Args& a) { raster::save_rect(d, a.s(0), a.s(1), a.s(2), a.s(3)); return none(); },
      /*50*/ [](Driver& d, const Args&) { raster::restore_rect(d); return none(); },
      /*51*/ [](Driver& d, const Args& a) { raster::capture_rows(d, a.u(0), a.u(1), a.far(2)); return none(); },
  };
  return calls;
}

// Gives a failure message the call in a form like "set_zoom 10". Words are printed as stored,
// unsigned, so an argument of -1 shows as 65535.
std::string call_text(int index, const testing::Words& w) {
  std::string s(driver::kOperations[static_cast<std::size_t>(index)].name);
  // word_count() sets how many words belong to this operation; anything else in `w` is left out of
  // the text.
  for (int i = 0; i < driver::kOperations[static_cast<std::size_t>(index)].word_count(); ++i)
    s += " " + std::to_string(w[static_cast<std::size_t>(i)]);
  return s;
}

// Two rigs go through the same random calls in step, one by operation number and one through
// typed_calls(), and are compared after each call. State carries over within a seed, so later
// calls run on whatever earlier ones left. The first mismatch ends the test, since further steps
// would only compare rigs that have already parted.
TEST(TableProperties, TablePathAndTypedPathLeaveTheSameMemory) {
  // Must come before the loop: the list is indexed without a bounds check, and a short one would
  // be read past its end.
  ASSERT_EQ(typed_calls().size(), static_cast<std::size_t>(driver::kOperationCount));
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    // Both rigs start from equal options, which the comparison of all memory depends on. Each seed
    // gets a fresh pair.
    Rig table(testing::with_zoom(10)), typed(testing::with_zoom(10));
    // Two generators with one seed, so that each rig can be given its own while both yield the
    // same sequence.
    testing::RandomCalls gen_table(seed), gen_typed(seed);
    testing::View view;
    for (int step = 0; step < 150; ++step) {
      const int index = gen_table.uniform(0, driver::kOperationCount - 1);
      // The result is dropped on purpose. This draw keeps gen_typed level with gen_table; without
      // it the arguments below would come from different points of the sequence.
      gen_typed.uniform(0, driver::kOperationCount - 1);
      // Whatever is done to one rig between calls is done to the other as well, or the difference
      // would surface in the comparisons as if the operation had caused it.
      table.session().host_memory().reset();
      typed.session().host_memory().reset();
      const testing::Words w = gen_table.arguments(table, index, view, true);
      // More than a check: this call also moves gen_typed on and passes it the typed rig. After
      // it, `w` serves both paths.
      ASSERT_EQ(w, gen_typed.arguments(typed, index, view, true));
      const OpResult by_table = table.session().call(index, w.data());
      // Goes straight to the library function with the rig's Driver, without passing through
      // session().call().
      const OpResult by_type = typed_calls()[static_cast<std::size_t>(index)](typed.d(), Args{w});
      const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " +
                               call_text(index, w);
      ASSERT_EQ(by_table.kind, by_type.kind) << what;
      ASSERT_EQ(by_table.value, by_type.value) << what;
      ASSERT_EQ(by_table.segment, by_type.segment) << what;
      // Compared ahead of the raw memory, because memcmp can only tell that some byte differs,
      // while this names the two sides.
      ASSERT_TRUE(testing::same_screen(table.fb(), typed.fb(), "by table", "typed")) << what;
      // Covers the whole emulated memory, so a stray write by either path shows even when the
      // screens agree.
      ASSERT_EQ(std::memcmp(table.memory().data(), typed.memory().data(), platform::kMemorySize), 0) << what;
      // The Driver's own fields are checked as well, so that a difference that has not yet reached
      // the screen is caught at the call that made it.
      ASSERT_EQ(table.d().state.current, typed.d().state.current) << what;
      ASSERT_EQ(table.d().write_mode, typed.d().write_mode) << what;
    }
  }
}

// Random host programs, in the table fuzzer's own input format, under the memory guard.
TEST(TableProperties, RandomProgramsKeepToTheirMemory) {
  // The fixed seed and the plain use of rng() give the same programs on every run. Each program
  // takes one draw for its length and one for each byte, so changing the number of draws changes
  // all the programs after it.
  std::mt19937 rng(20240611);
  int calls = 0;
  for (int program = 0; program < 60; ++program) {
    // Lengths run from 40 to 3039 bytes: a draw of 6000 leaves remainder 0 and gives 40.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rng() % 3000 + 40));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const testing::ProgramOutcome outcome = testing::run_program(bytes.data(), bytes.size());
    calls += outcome.calls;
    ASSERT_EQ(outcome.violation, "") << "program " << program;
  }
  // Keeps the test from passing on programs that hardly call anything. Over 60 programs this asks
  // for a little more than 33 calls each on average.
  EXPECT_GT(calls, 2000);
}

}  // namespace
}  // namespace doz
