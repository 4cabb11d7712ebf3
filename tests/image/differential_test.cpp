// The native driver and the real image (doz.drv under emulation) given the same scripts:
// every documented example, and seeded random scripts over every operation with random
// arguments, both write modes, zoom, clipping, and opening, closing and the memory steps
// with scarce DOS memory. Result lines, the trace, the console and all of memory but the
// image's own block must be identical.
#ifdef DOZ_HAVE_IMAGE
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <doz/driver/op_table.h>
#include "support/image_runs.h"
#include "support/script_maker.h"

namespace doz::testing {
namespace {

using driver::ArgKind;

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The driver's stack is 4 KB (dos16/image.ld); half of it is the most any script may use.
constexpr std::uint32_t kStackLimit = 2048;

void expect_same(const std::string& name, const std::string& script, const host::SessionOptions& options) {
  const Outcome n = run_native(script, options);
  const Outcome r = run_real(script, options);
  const std::string d = difference(n, r);
  EXPECT_TRUE(d.empty()) << name << ": " << d << "\n" << script.substr(0, 4000);
  EXPECT_LT(r.deepest_stack, kStackLimit) << name;
  EXPECT_GT(r.deepest_stack, 0u) << name;
}

TEST(RealImage, DocumentedExamplesDrawTheSame) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DOZ_SOURCE_DIR "/examples")) {
    if (entry.path().extension() != ".doz") continue;
    expect_same(entry.path().filename().string(), read_file(entry.path()), equal_sessions());
    ++count;
  }
  EXPECT_GT(count, 0);
}

// Rectangles whose low edge lies more than 32,767 units beyond the window's: the 16-bit
// index used to wrap in both builds, and both must now start them at the window's edge.
TEST(RealImage, RectanglesFarBeyondTheLowEdgeDrawTheSame) {
  const std::string script =
      "open_graphics _ 1 _\n"
      "set_clip_window 100 100 819 447\nset_screen_offset 0 0\n"
      "fill_rect -32768 -32768 32767 32767\nclear_rect -32768 -32768 400 200\n"
      "set_clip_window 10000 0 10719 347\n"
      "invert_rect -32768 0 10050 10\nfill_rect -32768 20 10050 30\n";
  expect_same("far edges", script, equal_sessions());
}

// Rectangles of one row in the OR mode, which the real image fills by a path of its own:
// spans in one byte, on byte edges and with 0 to 9 whole bytes, cut at each window edge,
// missing it on each side or reversed (one whose 16-bit cut wraps onto the screen), mapped
// off the screen or onto rows 348-351, at zoom 2, and the same rectangles two rows high.
TEST(RealImage, OneRowRectanglesDrawTheSame) {
  std::string script =
      "open_graphics _ 1 _\nset_clip_window 0 0 719 351\nset_screen_offset 0 0\n"
      "fill_rect 3 1 5 1\nfill_rect 8 2 15 2\nfill_rect 8 3 23 3\nfill_rect 7 4 7 4\n"
      "fill_rect 0 5 719 5\nfill_rect 719 6 719 6\nfill_rect 0 351 719 351\n";
  for (int n = 0; n < 10; ++n) {
    const int x1 = 3 + n, x2 = x1 + 8 * (n + 1) + n;
    script += "fill_rect " + std::to_string(x1) + " " + std::to_string(10 + n) + " " + std::to_string(x2) + " " +
              std::to_string(10 + n) + "\nfill_rect " + std::to_string(x1) + " " + std::to_string(30 + 2 * n) + " " +
              std::to_string(x2) + " " + std::to_string(31 + 2 * n) + "\n";
  }
  script +=
      "set_clip_window 100 50 619 297\n"
      "fill_rect -5 60 1000 60\nfill_rect 90 61 99 61\nfill_rect 620 62 700 62\nfill_rect 200 49 300 49\n"
      "fill_rect 200 298 300 298\nfill_rect 300 63 200 63\nfill_rect 32767 64 -32768 64\n"
      "fill_rect 105 297 110 297\nfill_rect 105 50 110 50\n"
      "set_screen_offset 300 0\nfill_rect 100 70 619 70\n"
      "set_screen_offset -150 300\nfill_rect 100 99 619 99\nfill_rect 100 101 619 101\nfill_rect 100 102 619 102\n"
      "set_screen_offset -32768 0\nfill_rect 100 80 619 80\n"
      "set_screen_offset 0 0\nset_zoom 2\nfill_rect 101 90 300 90\n"
      "set_zoom 1\nset_clip_window -32768 0 32767 351\nset_screen_offset 1 0\nfill_rect 32767 20 -32768 20\n";
  expect_same("one row", script, equal_sessions());
}

// A host that calls the driver from an interrupt handler while a call runs (here the
// emulator interrupts open_graphics at its first BIOS service): the nested call must
// return at once with a result of 0, keep every register and draw nothing, and the
// interrupted call and all later ones must do exactly what they do undisturbed.
TEST(RealImage, CallFromAnInterruptDuringACallReturnsAtOnce) {
  using K = driver::ResultKind;
  struct Case { const char* name; std::vector<std::uint16_t> words; K result; };
  const Case cases[] = {
      {"fill_rect", {0, 0, 719, 347}, K::None},
      {"get_zoom", {}, K::Word},
      {"get_work_buffer", {}, K::Far},
      {"open_graphics", {0x100, 0x50, 1, 0x102, 0x50}, K::Word},
  };
  const std::string script =
      "open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0\n"
      "fill_rect 10 10 100 20\nget_zoom\n";
  const std::vector<std::uint8_t>& module = real_image_file().load_module;
  constexpr std::size_t kTable = 0x48;  // the EntryTable's offset in the image
  for (const Case& c : cases) {
    const auto index = static_cast<std::size_t>(driver::find_operation(c.name));
    const auto entry = static_cast<std::uint16_t>(module[kTable + 2 * index] | module[kTable + 2 * index + 1] << 8);
    auto image = real_image();
    image->nest_in_next_call(entry, c.words, c.result);
    const Outcome r = run_real(script, equal_sessions(), image);
    EXPECT_EQ(difference(run_native(script, equal_sessions()), r), "") << c.name;
    EXPECT_TRUE(image->nested().returned) << c.name;
    EXPECT_EQ(image->nested().kept, "") << c.name;
    if (c.result != K::None) {
      EXPECT_EQ(image->nested().dx_ax & (c.result == K::Far ? 0xFFFFFFFFu : 0xFFFFu), 0u) << c.name;
    }
  }
}

// A second open that cannot obtain the work buffer reports DOS's code in both builds.
TEST(RealImage, SecondOpenReportsAMissingWorkBuffer) {
  host::SessionOptions o;
  o.dos_memory = 0x402;
  const std::string script = "open_graphics _ 1 _\nfree_buffers\nopen_graphics _ 2 _\nget_work_buffer\n";
  const Outcome n = run_native(script, equal_sessions(o));
  ASSERT_EQ(n.lines.size(), 3u);
  EXPECT_NE(n.lines[1].find("status=8"), std::string::npos) << n.lines[1];
  EXPECT_EQ(n.lines[2], "get_work_buffer: result=0000:0000");
  expect_same("second open", script, equal_sessions(o));
}


// DOS memory after loading, from plenty to too little for either block.
host::SessionOptions scarce_memory(ScriptMaker& m) {
  host::SessionOptions o;
  o.dos_memory = m.free_paragraphs();
  return equal_sessions(o);
}

TEST(RealImage, RandomScriptsDrawTheSame) {
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    ScriptMaker m(seed);
    const host::SessionOptions options = scarce_memory(m);
    expect_same("seed " + std::to_string(seed), m.script(40), options);
    if (HasFailure()) break;
  }
}

// One operation many times after a varied set-up, so that each one meets its edge cases.
TEST(RealImage, EveryOperationDrawsTheSame) {
  for (int op = 0; op < driver::kOperationCount; ++op) {
    ScriptMaker m(static_cast<std::uint32_t>(1000 + op));
    std::string s = m.script(0);
    for (int k = 0; k < 25; ++k) {
      if (m.chance(15)) s += m.chance(50) ? "set_xor_mode\n" : "set_or_mode\n";
      if (m.chance(10)) s += m.statement(driver::find_operation("set_zoom"));
      s += m.statement(op);
    }
    expect_same(std::string(driver::kOperations[static_cast<std::size_t>(op)].name), s, scarce_memory(m));
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace doz::testing
#endif  // DOZ_HAVE_IMAGE
