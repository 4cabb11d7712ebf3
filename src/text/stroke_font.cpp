// The stroke font's glyphs, written as text and assembled into the pen-step words at
// compile time, with the font's metrics checked there. Read by stroke text.
#include "text/stroke_font.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

namespace doz::text {

namespace {

// How a glyph is written below.
enum class Form : std::uint8_t {
  // Pen steps as stored, "D8,0 M0,3": D pen down, M pen up, relative font units.
  Steps,
  // Polylines in absolute font units from the reference point, separated by ';':
  // "0,0 0,-7; 0,-4 4,-4". The pen moves up to the first point of each (no move when
  // it is already there) and draws to the others; a polyline of one point is a dot.
  // The glyph ends with a pen-up move to (advance, 0), unless the pen is there.
  Polylines,
};

struct Source {
  const char* text;
  Form form;
  std::int8_t advance;
};

constexpr Source steps(const char* text) { return {text, Form::Steps, 0}; }
constexpr Source glyph(const char* text, int advance = 8) {
  return {text, Form::Polylines, static_cast<std::int8_t>(advance)};
}

constexpr const char kBlankSteps[] = "M8,0";
constexpr Source kBlank = steps(kBlankSteps);

// The codes 0x00 to 0x15 of the main index: the symbols.
constexpr Source kMainSymbols[0x16] = {
    steps("D8,0 D-8,-3 D0,3"),                                          // 0x00 wedge, right angle at start
    steps("D8,0 D0,-3 D-8,3"),                                          // 0x01 wedge, right angle at end
    steps("D8,-3 D-8,-3 M0,3 D8,0"),                                    // 0x02 arrowhead right, centre line
    steps("M8,0 D-8,-3 D8,-3 M0,3 D-8,0"),                              // 0x03 arrowhead left, centre line
    steps("M8,0 D-8,-3 D8,-3 M2,0 D8,3 D-8,3 M8,-3 D-18,0"),            // 0x04 two arrowheads outward
    steps("D8,-3 D-8,-3"),                                              // 0x05 chevron right
    steps("M8,0 D-8,-3 D8,-3"),                                         // 0x06 chevron left
    steps("D6,-6 M-6,0 D6,6"),                                          // 0x07 cross
    steps("D0,-5 D1,-1 D2,0 D1,1 D0,5"),                                // 0x08 arch
    steps("M0,-6 D6,0 D-3,6 D-3,-6"),                                   // 0x09 triangle down
    steps("D0,-6 D6,3 D-6,3"),                                          // 0x0A triangle right
    steps("M0,-3 D6,-3 D0,6 D-6,-3"),                                   // 0x0B triangle left
    steps("D6,0 M-3,0 D-3,-3 D3,-3 D3,3 D-3,3 M-3,-3 D6,0"),            // 0x0C diamond, diagonal, base
    steps("M0,-6 D6,0 M-3,6 D-3,-3 D3,-3 D3,3 D-3,3 M-3,-3 D6,0"),      // 0x0D diamond, diagonal, top
    steps("M3,0 D-3,-3 D3,-3 D3,3 D-3,3"),                              // 0x0E diamond
    steps("M0,-6 D6,0 M-3,6 D-3,-3 D3,-3 D3,3 D-3,3"),                  // 0x0F diamond under a top line
    steps("D6,0 M-3,0 D-3,-3 D3,-3 D3,3 D-3,3"),                        // 0x10 diamond on a base line
    steps("M0,-6 D6,0 D0,6"),                                           // 0x11 top line, right side
    steps("D8,0 D0,-6 M-6,6 D0,-6 D8,0"),                               // 0x12 overlapping angles
    steps("D6,0 D0,-6 D6,0 D0,6 D6,0"),                                 // 0x13 rectangular pulse
    steps("D10,0 D-4,-2 D0,4 D4,-2"),                                   // 0x14 arrow right
    steps("M10,0 D-10,0 D4,-2 D0,4 D-4,-2"),                            // 0x15 arrow left
};

// The codes 0x00 to 0x1A of the alternate index: the symbols drawn larger, then the
// five signs.
constexpr Source kAlternateSymbols[0x1B] = {
    steps("D12,0 D-12,-6 D0,6"),                                        // 0x00
    steps("D12,0 D0,-6 D-12,6"),                                        // 0x01
    steps("D12,-4 D-12,-4 M0,4 D12,0"),                                 // 0x02
    steps("M12,0 D-12,-4 D12,-4 M0,4 D-12,0"),                          // 0x03
    steps("M12,0 D-12,-4 D12,-4 M2,0 D12,4 D-12,4 M12,-4 D-26,0"),      // 0x04
    steps("D12,-4 D-12,-4"),                                            // 0x05
    steps("M12,0 D-12,-4 D12,-4"),                                      // 0x06
    steps("D8,-8 M-8,0 D8,8"),                                          // 0x07
    steps("D0,-6 D2,-2 D2,0 D2,2 D0,6"),                                // 0x08
    steps("M0,-8 D8,0 D-4,8 D-4,-8"),                                   // 0x09
    steps("D0,-8 D8,4 D-8,4"),                                          // 0x0A
    steps("M0,-4 D8,-4 D0,8 D-8,-4"),                                   // 0x0B
    steps("D8,0 M-4,0 D-4,-4 D4,-4 D4,4 D-4,4 M-4,-4 D8,0"),            // 0x0C
    steps("M0,-8 D8,0 M-4,8 D-4,-4 D4,-4 D4,4 D-4,4 M-4,-4 D8,0"),      // 0x0D
    steps("M4,0 D-4,-4 D4,-4 D4,4 D-4,4"),                              // 0x0E
    steps("M0,-8 D8,0 M-4,8 D-4,-4 D4,-4 D4,4 D-4,4"),                  // 0x0F
    steps("D8,0 M-4,0 D-4,-4 D4,-4 D4,4 D-4,4"),                        // 0x10
    steps("M0,-8 D8,0 D0,8"),                                           // 0x11
    steps("D12,0 D0,-8 M-8,8 D0,-8 D12,0"),                             // 0x12
    steps("D8,0 D0,-8 D8,0 D0,8 D8,0"),                                 // 0x13
    steps("D12,0 D-6,-2 D0,4 D6,-2"),                                   // 0x14
    steps("M12,0 D-12,0 D6,-2 D0,4 D-6,-2"),                            // 0x15
    steps("M0,-1 D4,0 M0,-1 D-4,-2 D4,-2"),                             // 0x16 greater-or-equal by name; the strokes make < over a bar
    steps("M0,-1 D4,0 M-4,-1 D4,-2 D-4,-2"),                            // 0x17 less-or-equal by name; the strokes make > over a bar
    steps("M0,-2 D6,0 M0,-2 D-6,0 M5,-2 D-4,6"),                        // 0x18 not-equal
    steps("M7,-1 D0,1 D-7,0 D3,-3 D-3,-3 D7,0 D0,1"),                   // 0x19 capital sigma
    steps("M2,0 D0,-6 M-2,0 D7,0 D-2,0 D0,6"),                          // 0x1A pi
};

// The printable characters 0x21 to 0x7F. Capitals and digits stand on x = 0 to 4,
// y = -7 to 0 (y grows downward); lower case has its x-height at y = -4 and its
// descenders at y = 2. Corners of round letters are cut by one unit, which keeps
// them round at size 2 and above and still clean at one unit per pixel. The points of
// . , : ; are one-unit boxes, which stay dots at every size; the dots over i and j and
// under ! and ? are one-unit strokes in line with their stems.
constexpr Source kPrintable[0x7F - 0x21 + 1] = {
    glyph("2,-7 2,-3; 2,-1 2,0"),                                       // !
    glyph("1,-7 1,-5; 3,-7 3,-5"),                                      // "
    glyph("1,-7 1,0; 3,-7 3,0; 0,-5 4,-5; 0,-2 4,-2"),                  // #
    glyph("4,-6 1,-6 0,-5 1,-4 3,-4 4,-3 4,-2 3,-1 0,-1; 2,-7 2,0"),    // $
    glyph("0,-1 4,-6; 0,-7 1,-7 1,-6 0,-6 0,-7; 3,-1 4,-1 4,0 3,0 3,-1"),  // %
    glyph("4,-2 2,0 1,0 0,-1 0,-2 3,-5 3,-6 2,-7 1,-7 0,-6 0,-5 4,0"),  // &
    glyph("2,-7 2,-5"),                                                 // '
    glyph("3,-7 1,-5 1,-2 3,0"),                                        // (
    glyph("1,-7 3,-5 3,-2 1,0"),                                        // )
    glyph("2,-6 2,-2; 0,-6 4,-2; 0,-2 4,-6"),                           // *
    glyph("2,-5 2,-1; 0,-3 4,-3"),                                      // +
    glyph("1,0 1,-1 2,-1 2,0 1,1", 9),                                  // ,
    glyph("0,-3 4,-3"),                                                 // -
    glyph("1,0 1,-1 2,-1 2,0 1,0"),                                     // .
    glyph("0,0 4,-7"),                                                  // /
    glyph("1,0 0,-1 0,-6 1,-7 3,-7 4,-6 4,-1 3,0 1,0; 1,-2 3,-5"),      // 0
    glyph("1,-6 2,-7 2,0; 1,0 3,0"),                                    // 1
    glyph("0,-6 1,-7 3,-7 4,-6 4,-5 0,-1 0,0 4,0"),                     // 2
    glyph("0,-7 3,-7 4,-6 4,-5 3,-4 2,-4; 3,-4 4,-3 4,-1 3,0 0,0"),     // 3
    glyph("3,0 3,-7 0,-4 0,-2 4,-2"),                                   // 4
    glyph("4,-7 0,-7 0,-4 3,-4 4,-3 4,-1 3,0 0,0"),                     // 5
    glyph("4,-7 1,-7 0,-6 0,-1 1,0 3,0 4,-1 4,-3 3,-4 0,-4"),           // 6
    glyph("0,-7 4,-7 4,-6 1,-3 1,0"),                                   // 7
    glyph("3,-4 4,-5 4,-6 3,-7 1,-7 0,-6 0,-5 1,-4 3,-4 4,-3 4,-1 3,0 1,0 0,-1 0,-3 1,-4"),  // 8
    glyph("0,0 3,0 4,-1 4,-6 3,-7 1,-7 0,-6 0,-4 1,-3 4,-3"),           // 9
    glyph("1,-3 1,-4 2,-4 2,-3 1,-3; 1,0 1,-1 2,-1 2,0 1,0"),           // :
    glyph("1,-3 1,-4 2,-4 2,-3 1,-3; 1,0 1,-1 2,-1 2,0 1,1", 9),        // ;
    glyph("4,-6 1,-3 4,0"),                                             // <
    glyph("0,-4 4,-4; 0,-2 4,-2"),                                      // =
    glyph("0,-6 3,-3 0,0"),                                             // >
    glyph("0,-6 1,-7 3,-7 4,-6 4,-5 2,-3 2,-2; 2,-1 2,0"),              // ?
    glyph("4,-1 3,0 1,0 0,-1 0,-6 1,-7 3,-7 4,-6 4,-3 2,-3 2,-5 4,-5"), // @
    glyph("0,0 0,-5 2,-7 4,-5 4,0; 0,-3 4,-3"),                         // A
    glyph("0,-4 3,-4 4,-3 4,-1 3,0 0,0 0,-7 3,-7 4,-6 4,-5 3,-4"),      // B
    glyph("4,-6 3,-7 1,-7 0,-6 0,-1 1,0 3,0 4,-1"),                     // C
    glyph("0,0 0,-7 3,-7 4,-6 4,-1 3,0 0,0"),                           // D
    glyph("4,0 0,0 0,-7 4,-7; 0,-4 3,-4"),                              // E
    glyph("0,0 0,-7 4,-7; 0,-4 3,-4"),                                  // F
    glyph("4,-6 3,-7 1,-7 0,-6 0,-1 1,0 3,0 4,-1 4,-3 2,-3"),           // G
    glyph("0,0 0,-7; 0,-4 4,-4; 4,-7 4,0"),                             // H
    glyph("1,0 3,0; 2,0 2,-7; 1,-7 3,-7"),                              // I
    glyph("4,-7 4,-1 3,0 1,0 0,-1"),                                    // J
    glyph("0,0 0,-7; 4,-7 0,-3; 1,-4 4,0"),                             // K
    glyph("0,-7 0,0 4,0"),                                              // L
    glyph("0,0 0,-7 2,-4 4,-7 4,0"),                                    // M
    glyph("0,0 0,-7 4,0 4,-7"),                                         // N
    glyph("1,0 0,-1 0,-6 1,-7 3,-7 4,-6 4,-1 3,0 1,0"),                 // O
    glyph("0,0 0,-7 3,-7 4,-6 4,-4 3,-3 0,-3"),                         // P
    glyph("3,0 1,0 0,-1 0,-6 1,-7 3,-7 4,-6 4,-1 3,0; 2,-2 4,0"),       // Q
    glyph("0,0 0,-7 3,-7 4,-6 4,-4 3,-3 0,-3; 1,-3 4,0"),               // R
    glyph("0,-1 1,0 3,0 4,-1 4,-3 3,-4 1,-4 0,-5 0,-6 1,-7 3,-7 4,-6"), // S
    glyph("0,-7 4,-7; 2,-7 2,0"),                                       // T
    glyph("0,-7 0,-1 1,0 3,0 4,-1 4,-7"),                               // U
    glyph("0,-7 0,-5 2,0 4,-5 4,-7"),                                   // V
    glyph("0,-7 0,0 2,-3 4,0 4,-7"),                                    // W
    glyph("0,0 4,-7; 0,-7 4,0"),                                        // X
    glyph("0,-7 0,-6 2,-4 4,-6 4,-7; 2,-4 2,0"),                        // Y
    glyph("0,-7 4,-7 4,-6 0,-1 0,0 4,0"),                               // Z
    glyph("3,-7 1,-7 1,0 3,0"),                                         // [
    glyph("0,-7 4,0"),                                                  // backslash
    glyph("1,-7 3,-7 3,0 1,0"),                                         // ]
    glyph("0,-5 2,-7 4,-5"),                                            // ^
    glyph("0,0 8,0"),                                                   // _
    glyph("1,-7 3,-5"),                                                 // `
    glyph("1,-4 3,-4 4,-3 4,0 1,0 0,-1 1,-2 4,-2"),                     // a
    glyph("0,-7 0,0 3,0 4,-1 4,-3 3,-4 0,-4"),                          // b
    glyph("4,-4 1,-4 0,-3 0,-1 1,0 4,0"),                               // c
    glyph("4,-7 4,0 1,0 0,-1 0,-3 1,-4 4,-4"),                          // d
    glyph("0,-2 4,-2 4,-3 3,-4 1,-4 0,-3 0,-1 1,0 3,0"),                // e
    glyph("1,0 1,-6 2,-7 4,-7; 0,-4 3,-4"),                             // f
    glyph("4,0 1,0 0,-1 0,-3 1,-4 4,-4 4,1 3,2 0,2"),                   // g
    glyph("0,-7 0,0; 0,-4 3,-4 4,-3 4,0"),                              // h
    glyph("1,-4 2,-4 2,0; 2,-6 2,-7"),                                  // i
    glyph("3,-4 3,1 2,2 1,2 0,1; 3,-6 3,-7"),                           // j
    glyph("0,-7 0,0; 3,-4 0,-1; 1,-2 3,0"),                             // k
    glyph("1,-7 2,-7 2,-1 3,0"),                                        // l
    glyph("0,0 0,-4; 0,-3 1,-4 2,-3 2,0; 2,-3 3,-4 4,-3 4,0"),          // m
    glyph("0,0 0,-4; 0,-3 1,-4 3,-4 4,-3 4,0"),                         // n
    glyph("1,0 0,-1 0,-3 1,-4 3,-4 4,-3 4,-1 3,0 1,0"),                 // o
    glyph("0,2 0,-4 3,-4 4,-3 4,-1 3,0 0,0"),                           // p
    glyph("4,2 4,-4 1,-4 0,-3 0,-1 1,0 4,0"),                           // q
    glyph("0,0 0,-4; 0,-3 1,-4 3,-4 4,-3"),                             // r
    glyph("0,0 3,0 4,-1 3,-2 1,-2 0,-3 1,-4 4,-4"),                     // s
    glyph("1,-6 1,-1 2,0 3,0; 0,-4 3,-4"),                              // t
    glyph("0,-4 0,-1 1,0 3,0 4,-1; 4,-4 4,0"),                          // u
    glyph("0,-4 2,0 4,-4"),                                             // v
    glyph("0,-4 0,0 2,-2 4,0 4,-4"),                                    // w
    glyph("0,-4 4,0; 0,0 4,-4"),                                        // x
    glyph("0,-4 0,-1 1,0 4,0; 4,-4 4,1 3,2 1,2"),                       // y
    glyph("0,-4 4,-4 0,0 4,0"),                                         // z
    glyph("3,-7 2,-6 2,-5 1,-4 1,-3 2,-2 2,-1 3,0"),                    // {
    glyph("2,-7 2,0"),                                                  // |
    glyph("1,-7 2,-6 2,-5 3,-4 3,-3 2,-2 2,-1 1,0"),                    // }
    glyph("0,-3 1,-4 3,-2 4,-3"),                                       // ~
    // 0x7F: the block x = 0 to 6, y = -7 to 0, filled by a spiral of strokes one unit
    // apart, from the outside in.
    glyph("0,0 6,0 6,-7 0,-7 0,-1 5,-1 5,-6 1,-6 1,-2 4,-2 4,-5 2,-5 2,-3 3,-3 3,-4"),
};

constexpr Source main_source(int code) {
  if (code < 0x16) return kMainSymbols[code];
  if (code <= 0x20) return kBlank;
  return kPrintable[code - 0x21];
}

constexpr Source alternate_source(int code) {
  if (code <= 0x1A) return kAlternateSymbols[code];
  return kBlank;
}

// --- Assembly ---------------------------------------------------------------------

enum class Error : std::uint8_t { None, Syntax, StepRange, TooLong, DataFull };

struct GlyphWords {
  std::array<std::uint16_t, 64> words{};  // the steps and the terminating 0
  std::size_t count = 0;
  Error error = Error::None;

  constexpr void add(int dx, int dy, bool pen_down) {
    if (!pen_down && dx == 0 && dy == 0) return;  // a pen-up (0, 0) cannot be stored
    if (dx < -128 || dx > 127 || dy < -64 || dy > 63) {
      error = Error::StepRange;
      return;
    }
    if (count + 1 >= words.size()) {
      error = Error::TooLong;
      return;
    }
    words[count++] = encode_stroke_step(dx, dy, pen_down);
  }
};

struct Reader {
  const char* p;
  bool bad = false;

  constexpr void skip_spaces() {
    while (*p == ' ') ++p;
  }
  constexpr int number() {
    bool negative = false;
    if (*p == '-') {
      negative = true;
      ++p;
    }
    if (*p < '0' || *p > '9') {
      bad = true;
      return 0;
    }
    int v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10 + (*p++ - '0');
    return negative ? -v : v;
  }
  constexpr void pair(int& a, int& b) {
    a = number();
    if (*p != ',') bad = true; else ++p;
    b = number();
  }
};

constexpr GlyphWords assemble(Source s) {
  GlyphWords g;
  Reader r{s.text};
  if (s.form == Form::Steps) {
    r.skip_spaces();
    while (*r.p != '\0' && !r.bad) {
      const char pen = *r.p++;
      if (pen != 'D' && pen != 'M') r.bad = true;
      int dx = 0, dy = 0;
      r.pair(dx, dy);
      if (pen == 'M' && dx == 0 && dy == 0) r.bad = true;
      g.add(dx, dy, pen == 'D');
      r.skip_spaces();
    }
  } else {
    int x = 0, y = 0;
    bool first_of_polyline = true;
    int points_in_polyline = 0;
    r.skip_spaces();
    while (*r.p != '\0' && !r.bad) {
      int px = 0, py = 0;
      r.pair(px, py);
      g.add(px - x, py - y, !first_of_polyline);
      x = px;
      y = py;
      first_of_polyline = false;
      ++points_in_polyline;
      r.skip_spaces();
      if (*r.p == ';' || *r.p == '\0') {
        if (points_in_polyline == 1) g.add(0, 0, true);  // a dot
        points_in_polyline = 0;
        first_of_polyline = true;
        if (*r.p == ';') ++r.p;
        r.skip_spaces();
      }
    }
    g.add(s.advance - x, -y, false);
  }
  if (r.bad) g.error = Error::Syntax;
  g.words[g.count++] = 0;
  return g;
}

inline constexpr std::size_t kCapacity = 4096;

struct Font {
  std::array<std::uint16_t, 128> main{};
  std::array<std::uint16_t, 32> alternate{};
  std::array<std::uint16_t, kCapacity> data{};
  std::size_t words = 0;
  Error error = Error::None;
  int error_code = -1;  // the code whose glyph failed; 128 + code in the alternate index
};

// Places a glyph's words, or finds an identical glyph already placed (the blank glyph
// is shared this way), and returns its word offset.
constexpr std::uint16_t place(Font& f, Source s, int code) {
  const GlyphWords g = assemble(s);
  if (g.error != Error::None && f.error == Error::None) {
    f.error = g.error;
    f.error_code = code;
  }
  for (std::size_t start = 0; start < f.words; ++start) {
    if (start != 0 && f.data[start - 1] != 0) continue;  // glyphs start after a 0 word
    bool same = start + g.count <= f.words;
    for (std::size_t i = 0; same && i < g.count; ++i) same = f.data[start + i] == g.words[i];
    if (same) return static_cast<std::uint16_t>(start);
  }
  if (f.words + g.count > kCapacity) {
    f.error = Error::DataFull;
    f.error_code = code;
    return 0;
  }
  const auto start = static_cast<std::uint16_t>(f.words);
  for (std::size_t i = 0; i < g.count; ++i) f.data[f.words++] = g.words[i];
  return start;
}

constexpr Font build() {
  Font f;
  for (int c = 0; c < 128; ++c) f.main[c] = place(f, main_source(c), c);
  for (int c = 0; c < 32; ++c) f.alternate[c] = place(f, alternate_source(c), 128 + c);
  return f;
}

constexpr Font kFont = build();
static_assert(kFont.error == Error::None, "a glyph does not assemble: see kFont.error_code");

// Fails with the two counts in the message when the header's word count is stale.
template <std::size_t Built, std::size_t Declared>
constexpr bool counts_agree() {
  static_assert(Built == Declared, "StrokeGlyphDataWords must equal the assembled word count");
  return true;
}
static_assert(counts_agree<kFont.words, StrokeGlyphDataWords>());

// --- Checks of the font's design ------------------------------------------------------

struct Extent {
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0;  // over every pen position but the last
  int end_x = 0, end_y = 0;                         // where the glyph leaves the pen
};

constexpr Extent extent(std::uint16_t start) {
  Extent e;
  int x = 0, y = 0;
  for (std::size_t i = start; kFont.data[i] != 0; ++i) {
    const StrokeStep s = decode_stroke_step(kFont.data[i]);
    const bool last = kFont.data[i + 1] == 0;
    x += s.dx;
    y += s.dy;
    if (!last || s.pen_down) {
      e.min_x = x < e.min_x ? x : e.min_x;
      e.max_x = x > e.max_x ? x : e.max_x;
      e.min_y = y < e.min_y ? y : e.min_y;
      e.max_y = y > e.max_y ? y : e.max_y;
    }
  }
  e.end_x = x;
  e.end_y = y;
  return e;
}

constexpr bool in(const char* set, int code) {
  for (; *set != '\0'; ++set)
    if (*set == code) return true;
  return false;
}

constexpr bool printable_metrics_hold() {
  for (int c = 0x21; c <= 0x7F; ++c) {
    const Extent e = extent(kFont.main[c]);
    const int advance = (c == ',' || c == ';') ? 9 : 8;
    if (e.end_x != advance || e.end_y != 0) return false;
    const int right = c == '_' ? 8 : c == 0x7F ? 6 : 4;
    if (e.min_x < 0 || e.max_x > right) return false;
    if (e.min_y < -7 || e.max_y > (in(",;", c) ? 1 : in("gjpqy", c) ? 2 : 0)) return false;
    if (in("gjpqy", c) && e.max_y != 2) return false;
    if ((in("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789bdfhkl", c) || c == 0x7F) && e.min_y != -7)
      return false;
    if (in("acegmnopqrsuvwxyz", c) && e.min_y != -4) return false;
  }
  return true;
}
static_assert(printable_metrics_hold(), "a printable glyph breaks the advance, cap or x-height rules");

constexpr bool same_words(std::uint16_t start, std::initializer_list<std::uint16_t> expected) {
  std::size_t i = start;
  for (std::uint16_t w : expected)
    if (kFont.data[i++] != w) return false;
  return true;
}
static_assert(same_words(kFont.main['H'], {0xF900, 0x0300, 0x8004, 0x7D00, 0x8700, 0x0004, 0x0000}));
static_assert(same_words(kFont.main['L'], {0x7900, 0x8700, 0x8004, 0x0004, 0x0000}));
static_assert(same_words(kFont.main['_'], {0x8008, 0x0000}));

constexpr bool blank_is_shared() {
  const std::uint16_t blank = kFont.main[0x16];
  if (!same_words(blank, {0x0008, 0x0000})) return false;
  for (int c = 0x16; c <= 0x20; ++c)
    if (kFont.main[c] != blank) return false;
  for (int c = 0x1B; c <= 0x1F; ++c)
    if (kFont.alternate[c] != blank) return false;
  return true;
}
static_assert(blank_is_shared());

// Every unit point of the block x = 0 to 6, y = -7 to 0 lies on a stroke of 0x7F.
constexpr bool block_is_filled() {
  bool hit[7][8] = {};
  int x = 0, y = 0;
  for (std::size_t i = kFont.main[0x7F]; kFont.data[i] != 0; ++i) {
    const StrokeStep s = decode_stroke_step(kFont.data[i]);
    if (s.pen_down) {
      if (s.dx != 0 && s.dy != 0) return false;  // the spiral is made of straight runs
      const int n = s.dx != 0 ? (s.dx < 0 ? -s.dx : s.dx) : (s.dy < 0 ? -s.dy : s.dy);
      for (int k = 0; k <= n; ++k) {
        const int px = x + (s.dx > 0 ? k : s.dx < 0 ? -k : 0);
        const int py = y + (s.dy > 0 ? k : s.dy < 0 ? -k : 0);
        if (px < 0 || px > 6 || py < -7 || py > 0) return false;
        hit[px][py + 7] = true;
      }
    }
    x += s.dx;
    y += s.dy;
  }
  for (const auto& column : hit)
    for (bool h : column)
      if (!h) return false;
  return true;
}
static_assert(block_is_filled());

template <std::size_t... I>
constexpr std::array<std::uint16_t, sizeof...(I)> trimmed(std::index_sequence<I...>) {
  return {kFont.data[I]...};
}

}  // namespace

constexpr std::array<std::uint16_t, 128> StrokeMainIndex = kFont.main;
constexpr std::array<std::uint16_t, 32> StrokeAlternateIndex = kFont.alternate;
constexpr std::array<std::uint16_t, StrokeGlyphDataWords> StrokeGlyphData =
    trimmed(std::make_index_sequence<StrokeGlyphDataWords>());

}  // namespace doz::text
