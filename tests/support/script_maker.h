// Seeded random scripts over every operation with random arguments, both write modes,
// zoom, clipping, opening, closing and the memory steps: for the tests that draw the
// same scripts two ways and compare the results.
#pragma once
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include <doz/driver/op_table.h>

namespace doz::testing {

// Random scripts. Coordinates mostly near the screen, sometimes anywhere in 16 bits.
class ScriptMaker {
 public:
  explicit ScriptMaker(std::uint32_t seed) : rng_(seed) {}

  // n must be above zero, as it is the divisor; the result is 0 to n - 1.
  int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  // Both ends are included, and hi must not be below lo.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }

  // Three draws in ten go to the full 16-bit range, the edge values and the neighbourhood of zero,
  // one each; the other seven span the screen's width with a margin of about 60 either side.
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
  // Starts at -3 so that zero and negative sizes turn up regularly, not just through word().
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
      // A bare quote or backslash would be confused with the literal's own syntax, so these are
      // written as hex escapes, as are bytes outside printable ASCII: a quote becomes \x22.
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
    // Half the addresses lie in the display segment. The others reach at most 1F00:FFFF, linear
    // 0x2EFFF, far below the display at 0xB0000.
    char s[16];
    std::snprintf(s, sizeof s, "%04X:%04X", chance(50) ? 0xB000 : between(0x0100, 0x1F00), below(0x10000));
    return s;
  }

  // The kind settles everything except plain words, which fall out of the switch and get their
  // range from the argument's name in the table. Renaming an argument there can therefore silently
  // change the values it is given here.
  std::string argument(int op, int i, driver::ArgKind kind) {
    const std::string name(driver::kOperations[static_cast<std::size_t>(op)].args[static_cast<std::size_t>(i)].name);
    switch (kind) {
      case driver::ArgKind::WordOut:
      case driver::ArgKind::StatusOut:
      case driver::ArgKind::CaptureOut: return "_";
      case driver::ArgKind::CountedString: return chance(5) ? far_literal() : string_literal(chance(80) ? between(0, 12) : between(0, 255));
      case driver::ArgKind::ZString: return chance(5) ? far_literal() : string_literal(chance(80) ? between(0, 12) : between(0, 300));
      // Doubling keeps the number of words even, so the list holds whole x, y pairs; zero points
      // gives an empty list.
      case driver::ArgKind::PointList: return chance(5) ? far_literal() : words_literal(2 * between(0, 20));
      case driver::ArgKind::Bitmap: return chance(5) ? far_literal() : bytes_literal(between(1, 120));
      case driver::ArgKind::Word: break;
    }
    if (name == "max_zoom") {
      static constexpr int kZooms[] = {1, 1, 2, 3, 5, 10, 45, 46, 0, 100};
      return std::to_string(kZooms[below(static_cast<int>(std::size(kZooms)))]);
    }
    // Drawn independently of max_zoom, so a script may ask for a zoom above the one it opened
    // with.
    if (name == "zoom") return std::to_string(chance(85) ? between(1, 12) : word());
    if (name == "size" || name == "w" || name == "r" || name == "a" || name == "b" || name == "spacing" ||
        name == "h" || name == "limit" || name == "n" || name == "count")
      return std::to_string(small());
    // The range runs past the valid choices on purpose of coverage: a bitmap transform of 8 or 9,
    // for instance, is refused.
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

  // `length` counts only the random statements; up to four setup lines come before them. One
  // script in ten lacks the opening line, so its operations may run on an unopened driver.
  std::string script(int length) {
    std::string s;
    if (chance(90)) s += "open_graphics _ " + argument(0, 1, driver::ArgKind::Word) + " _\n";
    // The right and bottom ranges start above the highest left and top, so this window is never
    // empty; later random statements may still replace it.
    if (chance(70)) s += "set_clip_window " + std::to_string(between(-40, 100)) + " " + std::to_string(between(-40, 100)) +
                         " " + std::to_string(between(300, 900)) + " " + std::to_string(between(200, 500)) + "\n";
    if (chance(50)) s += "set_screen_offset " + std::to_string(between(-20, 60)) + " " + std::to_string(between(-20, 60)) + "\n";
    if (chance(30)) s += "set_zoom " + std::to_string(between(1, 6)) + "\n";
    for (int k = 0; k < length; ++k) s += statement(below(driver::kOperationCount));
    return s;
  }

  // DOS memory after loading, from plenty (unset) to too little for either block.
  std::optional<std::uint16_t> free_paragraphs() {
    // -1 stands for unset and comes up three times in twelve; the table is int so that it stays
    // distinct from 0xFFFF.
    static constexpr int kFree[] = {-1, -1, -1, 0, 0x300, 0x401, 0x402, 0x403, 0x800, 0x1000, 0x1404, 0x2000};
    const int f = kFree[below(static_cast<int>(std::size(kFree)))];
    if (f < 0) return std::nullopt;
    return static_cast<std::uint16_t>(f);
  }

 private:
  // Every choice draws from this one engine, so adding, dropping or reordering a draw changes all
  // that follows for the same seed.
  std::mt19937 rng_;
};

}  // namespace doz::testing
