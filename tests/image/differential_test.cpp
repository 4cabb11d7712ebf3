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

#include <doz/driver/op_table.h>
#include "support/image_runs.h"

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
  EXPECT_EQ(d, "") << name << "\n" << script.substr(0, 4000);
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

// Random scripts. Coordinates mostly near the screen, sometimes anywhere in 16 bits.
class ScriptMaker {
 public:
  explicit ScriptMaker(std::uint32_t seed) : rng_(seed) {}

  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }

  int word() {
    switch (below(10)) {
      case 0: return between(-32768, 32767);
      case 1: {
        static constexpr int kEdges[] = {0, -1, 1, 719, 720, 347, 348, 351, 352, 32767, -32768, 16384, -16384};
        return kEdges[below(static_cast<int>(std::size(kEdges)))];
      }
      case 2: return between(-20, 20);
      default: return between(-60, 780);
    }
  }
  int small() { return chance(90) ? between(-3, 40) : word(); }

  std::string bytes_literal(int n) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) {
      char b[4];
      std::snprintf(b, sizeof b, "%02X", below(256));
      s += (i ? " " : "") + std::string(b);
    }
    return s + "}";
  }
  std::string string_literal(int n) {
    std::string s = "\"";
    for (int i = 0; i < n; ++i) {
      const int c = chance(80) ? between(0x20, 0x7E) : below(256);
      if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
        char e[8];
        std::snprintf(e, sizeof e, "\\x%02X", c);
        s += e;
      } else {
        s += static_cast<char>(c);
      }
    }
    return s + "\"";
  }
  std::string words_literal(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(word());
    return s + "]";
  }
  // A far address that reads memory both runs hold alike: host memory or the display.
  std::string far_literal() {
    char s[16];
    std::snprintf(s, sizeof s, "%04X:%04X", chance(50) ? 0xB000 : between(0x0100, 0x1F00), below(0x10000));
    return s;
  }

  std::string argument(int op, int i, ArgKind kind) {
    const std::string name(driver::kOperations[static_cast<std::size_t>(op)].args[static_cast<std::size_t>(i)].name);
    switch (kind) {
      case ArgKind::WordOut:
      case ArgKind::StatusOut:
      case ArgKind::CaptureOut: return "_";
      case ArgKind::CountedString: return chance(5) ? far_literal() : string_literal(chance(80) ? between(0, 12) : between(0, 255));
      case ArgKind::ZString: return chance(5) ? far_literal() : string_literal(chance(80) ? between(0, 12) : between(0, 300));
      case ArgKind::PointList: return chance(5) ? far_literal() : words_literal(2 * between(0, 20));
      case ArgKind::Bitmap: return chance(5) ? far_literal() : bytes_literal(between(1, 120));
      case ArgKind::Word: break;
    }
    if (name == "max_zoom") {
      static constexpr int kZooms[] = {1, 1, 2, 3, 5, 10, 45, 46, 0, 100};
      return std::to_string(kZooms[below(static_cast<int>(std::size(kZooms)))]);
    }
    if (name == "zoom") return std::to_string(chance(85) ? between(1, 12) : word());
    if (name == "size" || name == "w" || name == "r" || name == "a" || name == "b" || name == "spacing" ||
        name == "h" || name == "limit" || name == "n" || name == "count")
      return std::to_string(small());
    if (name == "filled" || name == "show" || name == "kind" || name == "style" || name == "transform" ||
        name == "index")
      return std::to_string(chance(90) ? between(0, 9) : word());
    return std::to_string(word());
  }

  std::string statement(int op) {
    const auto& info = driver::kOperations[static_cast<std::size_t>(op)];
    std::string s(info.name);
    for (int i = 0; i < info.arg_count; ++i) s += " " + argument(op, i, info.args[static_cast<std::size_t>(i)].kind);
    return s + "\n";
  }

  std::string script(int length) {
    std::string s;
    if (chance(90)) s += "open_graphics _ " + argument(0, 1, ArgKind::Word) + " _\n";
    if (chance(70)) s += "set_clip_window " + std::to_string(between(-40, 100)) + " " + std::to_string(between(-40, 100)) +
                         " " + std::to_string(between(300, 900)) + " " + std::to_string(between(200, 500)) + "\n";
    if (chance(50)) s += "set_screen_offset " + std::to_string(between(-20, 60)) + " " + std::to_string(between(-20, 60)) + "\n";
    if (chance(30)) s += "set_zoom " + std::to_string(between(1, 6)) + "\n";
    for (int k = 0; k < length; ++k) s += statement(below(driver::kOperationCount));
    return s;
  }

 private:
  std::mt19937 rng_;
};

// DOS memory after loading, from plenty to too little for either block.
host::SessionOptions scarce_memory(ScriptMaker& m) {
  host::SessionOptions o;
  static constexpr int kFree[] = {-1, -1, -1, 0, 0x300, 0x401, 0x402, 0x403, 0x800, 0x1000, 0x1404, 0x2000};
  const int f = kFree[m.below(static_cast<int>(std::size(kFree)))];
  if (f >= 0) o.dos_memory = static_cast<std::uint16_t>(f);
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
