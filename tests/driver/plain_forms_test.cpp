// The real image's forms of the drawing paths, built for the host (tests/plain), against
// the host's own: every example and seeded random scripts must leave the same result
// lines, the same trace and the same memory, display memory and all. A fast path that
// draws one pixel differently from the plain form it stands in for fails here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include "plain/plain_run.h"
#include "support/screen_difference.h"
#include "support/script_maker.h"

namespace doz::testing {
namespace {

plain_forms::Run run_host(const std::string& script, std::optional<std::uint16_t> dos_memory) {
  plain_forms::Run r;
  std::vector<host::Statement> statements;
  if (auto e = host::parse_script(script, statements)) {
    r.error = host::format_error("script", *e);
    return r;
  }
  host::SessionOptions options;
  options.dos_memory = dos_memory;
  std::string error;
  auto session = host::Session::create(options, error);
  if (!session) {
    r.error = error;
    return r;
  }
  for (const auto& st : statements) host::run_statement(*session, st, r.lines);
  auto& pc = session->pc();
  r.trace = pc.trace().lines();
  const std::uint8_t* m = pc.memory().data();
  r.memory.assign(m, m + platform::kMemorySize);
  return r;
}

// Empty when both agree; otherwise what differs first, a picture of the display's.
std::string difference(const plain_forms::Run& fast, const plain_forms::Run& plain) {
  if (fast.error != plain.error) return "error: host \"" + fast.error + "\", image's forms \"" + plain.error + "\"";
  auto lists = [](const char* what, const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
      const std::string x = i < a.size() ? a[i] : "(none)";
      const std::string y = i < b.size() ? b[i] : "(none)";
      if (x != y) return std::string(what) + " " + std::to_string(i) + ": host \"" + x + "\", image's forms \"" + y + "\"";
    }
    return std::string();
  };
  if (auto d = lists("result line", fast.lines, plain.lines); !d.empty()) return d;
  if (auto d = lists("trace line", fast.trace, plain.trace); !d.empty()) return d;
  constexpr std::uint32_t kDisplay = 0xB0000;
  if (auto d = screen_difference(fast.memory.data() + kDisplay, plain.memory.data() + kDisplay, "host",
                                 "image's forms");
      !d.empty())
    return d;
  for (std::size_t i = 0; i < fast.memory.size(); ++i)
    if (fast.memory[i] != plain.memory[i]) return "memory at linear " + std::to_string(i) + " differs";
  return {};
}

void expect_same(const std::string& name, const std::string& script, std::optional<std::uint16_t> dos_memory = {}) {
  const plain_forms::Run fast = run_host(script, dos_memory);
  const plain_forms::Run plain = plain_forms::run(script, dos_memory);
  EXPECT_EQ(fast.error, "") << name;
  const std::string d = difference(fast, plain);
  EXPECT_TRUE(d.empty()) << name << ": " << d << "\n" << script.substr(0, 4000);
}

TEST(PlainForms, EveryExampleDrawsTheSame) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(DOZ_EXAMPLES_DIR)) {
    if (entry.path().extension() != ".doz") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    expect_same(entry.path().filename().string(), s.str());
    ++count;
  }
  EXPECT_GT(count, 0);
}

TEST(PlainForms, RandomScriptsDrawTheSame) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    ScriptMaker m(seed);
    const std::optional<std::uint16_t> dos_memory = m.free_paragraphs();
    expect_same("seed " + std::to_string(seed), m.script(40), dos_memory);
    if (HasFailure()) break;
  }
}

// One operation many times after a varied set-up, so that each meets its edge cases in
// both write modes and at several zooms.
TEST(PlainForms, EveryOperationDrawsTheSame) {
  for (int op = 0; op < driver::kOperationCount; ++op) {
    ScriptMaker m(static_cast<std::uint32_t>(2000 + op));
    std::string s = m.script(0);
    for (int k = 0; k < 40; ++k) {
      if (m.chance(15)) s += m.chance(50) ? "set_xor_mode\n" : "set_or_mode\n";
      if (m.chance(10)) s += m.statement(driver::find_operation("set_zoom"));
      s += m.statement(op);
    }
    expect_same(std::string(driver::kOperations[static_cast<std::size_t>(op)].name), s, m.free_paragraphs());
    if (HasFailure()) break;
  }
}

// Filled thick segments in general directions wholly on the screen, at zoom 1, where
// the host fills the rows as it walks the long sides: every direction, rising and
// falling, steep and shallow, thin and wide, and short wide ones whose long sides lie
// rows apart, in both write modes; the display and the WorkBuffer's table (every third
// one restored onto the screen's top rows) must match.
TEST(PlainForms, GeneralSegmentsOnTheScreenDrawTheSame) {
  std::uint32_t state = 25;
  auto next = [&state](int n) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(n));
  };
  struct Shape {
    int reach;  // the longest move along each axis
    int width;  // the widest
  };
  const Shape shapes[] = {{300, 20}, {40, 60}, {6, 80}, {200, 3}};
  for (const bool xor_mode : {false, true}) {
    for (const Shape& shape : shapes) {
      std::string s = "open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0\n";
      if (xor_mode) s += "set_xor_mode\n";
      for (int k = 0; k < 60; ++k) {
        const int x1 = 90 + next(540);
        const int y1 = 90 + next(170);
        const int dx = next(2 * shape.reach + 1) - shape.reach;
        const int dy = next(2 * shape.reach + 1) - shape.reach;
        const int x2 = std::clamp(x1 + dx, 0, 719);
        const int y2 = std::clamp(y1 + dy, 0, 347);
        // Every third figure's table copied onto the screen's top rows, to be compared too.
        const bool shown = k % 3 == 0;
        if (shown) s += "save_rect 0 0 719 15\n";
        s += "thick_segment " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " +
             std::to_string(y2) + " " + std::to_string(1 + next(shape.width)) + " " + std::to_string(1 + next(2)) +
             "\n";
        if (shown) s += "restore_rect\n";
      }
      expect_same(std::string(xor_mode ? "xor" : "or") + " reach " + std::to_string(shape.reach), s);
      if (HasFailure()) return;
    }
  }
}

// The same fill where its rows reach the screen's edges: spans ending in a row's last
// byte, on the last row (whose next bytes are the bank's undisplayed tail) and on the
// first, in both write modes.
TEST(PlainForms, GeneralSegmentsAtTheScreensEdgesDrawTheSame) {
  const char* const segments[] = {
      "thick_segment 650 320 712 343 9 1",  // to the bottom-right corner
      "thick_segment 600 300 716 345 5 2",  "thick_segment 8 340 60 300 9 1",  // bottom-left
      "thick_segment 700 6 640 40 9 1",     // top-right
      "thick_segment 5 4 90 30 7 2",        "thick_segment 680 200 713 330 11 1",
  };
  for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
    for (const char* segment : segments) {
      const std::string s = std::string("open_graphics _ 1 _\nset_clip_window 0 0 719 347\nset_screen_offset 0 0\n") +
                            mode + "\nsave_rect 0 0 719 15\n" + segment + "\nrestore_rect\n" + segment + "\n";
      expect_same(std::string(mode) + ": " + segment, s);
    }
  }
}

}  // namespace
// The same fill at zoom 1 where the window's first or last row or the screen's side cuts
// it: segments across each edge of a window inside the screen, and of one larger than
// the screen (its rows above and below it, its columns past both sides), steep and
// shallow, rising and falling, thin and wide, in both write modes; every table shown
// as above.
TEST(PlainForms, GeneralSegmentsCutByTheWindowDrawTheSame) {
  struct View {
    const char* setup;
    int xmin, ymin, xmax, ymax;  // the window
    int left;                    // the world x of the screen's first column
  };
  const View views[] = {
      {"set_clip_window 0 0 599 299\nset_screen_offset 60 24\n", 0, 0, 599, 299, -60},
      {"set_clip_window -100 -50 899 449\nset_screen_offset -40 -30\n", -100, -50, 899, 449, -60},
  };
  struct Move {
    int dx, dy;
  };
  const Move moves[] = {{40, -90}, {-25, 110}, {100, 31}, {-130, -17}, {7, 60}};
  for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
    for (const View& v : views) {
      std::string s = std::string("open_graphics _ 1 _\n") + v.setup + mode + "\n";
      const int mx = (v.xmin + v.xmax) / 2;
      const int my = (v.ymin + v.ymax) / 2;
      // Each edge's middle, each corner, and the screen's sides.
      const int anchors[][2] = {{mx, v.ymin}, {mx, v.ymax}, {v.xmin, my}, {v.xmax, my}, {v.xmin, v.ymin},
                                {v.xmax, v.ymax}, {v.xmin, v.ymax}, {v.xmax, v.ymin}, {v.left, my},
                                {v.left + 719, my}};
      int k = 0;
      for (const auto& a : anchors) {
        for (const Move& m : moves) {
          for (const int width : {1, 12, 41}) {
            const int x1 = a[0] - m.dx / 2;
            const int y1 = a[1] - m.dy / 2;
            const bool shown = k++ % 2 == 0;
            if (shown) s += "save_rect 0 0 719 15\n";
            s += "thick_segment " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x1 + m.dx) +
                 " " + std::to_string(y1 + m.dy) + " " + std::to_string(width) + " " + std::to_string(1 + k % 2) +
                 "\n";
            if (shown) s += "restore_rect\n";
          }
        }
      }
      expect_same(std::string(mode) + " " + v.setup, s);
      if (HasFailure()) return;
    }
  }
}

// Filled discs (obrounds with equal halves) and obrounds at zoom 1 that the window's edges or the screen's cut: each
// edge's middle and each corner of a window inside the screen and of one larger than it,
// centres on the edge and a little to either side, small and large, in both write modes.
TEST(PlainForms, DiscsCutByTheWindowDrawTheSame) {
  struct View {
    const char* setup;
    int xmin, ymin, xmax, ymax;  // the window
  };
  const View views[] = {
      {"set_clip_window 0 0 599 299\nset_screen_offset 60 24\n", 0, 0, 599, 299},
      {"set_clip_window -100 -50 899 449\nset_screen_offset -40 -30\n", -100, -50, 899, 449},
      {"set_clip_window 30000 -32000 32767 -31800\nset_screen_offset 10 100\n", 30000, -32000, 32767, -31800},
  };
  for (const char* mode : {"set_or_mode", "set_xor_mode"}) {
    for (const View& v : views) {
      std::string s = std::string("open_graphics _ 1 _\n") + v.setup + mode + "\n";
      const int mx = (v.xmin + v.xmax) / 2;
      const int my = (v.ymin + v.ymax) / 2;
      const int anchors[][2] = {{mx, v.ymin}, {mx, v.ymax}, {v.xmin, my}, {v.xmax, my},
                                {v.xmin, v.ymin}, {v.xmax, v.ymax}, {v.xmin, v.ymax}, {v.xmax, v.ymin}};
      for (const auto& a : anchors) {
        for (const int shift : {-9, 0, 6}) {
          for (const int r : {1, 4, 13, 40}) {
            const std::string x = std::to_string(std::clamp(a[0] + shift, -32768, 32767));
            const std::string y = std::to_string(std::clamp(a[1] - shift, -32768, 32767));
            s += "obround " + x + " " + y + " " + std::to_string(r) + " " + std::to_string(r) + " 1\n";
            s += "obround " + x + " " + y + " " + std::to_string(r + 5) + " " + std::to_string(r) + " 1\n";
          }
        }
      }
      expect_same(std::string(mode) + " " + v.setup, s);
      if (HasFailure()) return;
    }
  }
}

}  // namespace doz::testing
