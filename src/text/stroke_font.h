// The stroke font: glyphs as lists of 16-bit pen steps (low byte dx, high byte bit 7
// pen down and bits 0-6 dy), each list ended by the word 0. The main index covers the
// codes 0x00 to 0x7F, the alternate index the codes 0x00 to 0x1F. Read by stroke text.
#pragma once
#include <array>
#include <cstdint>

namespace doz::text {

// Words of glyph data, every glyph with its terminating 0 word, shared glyphs once.
inline constexpr std::uint16_t StrokeGlyphDataWords = 1083;

// Index entries are word offsets into StrokeGlyphData of a glyph's first step.
extern const std::array<std::uint16_t, 128> StrokeMainIndex;
extern const std::array<std::uint16_t, 32> StrokeAlternateIndex;
extern const std::array<std::uint16_t, StrokeGlyphDataWords> StrokeGlyphData;

// One pen step in font units: dx from the signed low byte, dy from the signed 7-bit
// field of the high byte, the pen from its bit 7.
struct StrokeStep {
  std::int8_t dx = 0;
  std::int8_t dy = 0;
  bool pen_down = false;
};

constexpr StrokeStep decode_stroke_step(std::uint16_t word) {
  const auto low = static_cast<std::uint8_t>(word);
  const auto high = static_cast<std::uint8_t>(word >> 8);
  const int dy7 = high & 0x7F;
  return StrokeStep{static_cast<std::int8_t>(low),
                    static_cast<std::int8_t>(dy7 >= 0x40 ? dy7 - 0x80 : dy7), (high & 0x80) != 0};
}

constexpr std::uint16_t encode_stroke_step(int dx, int dy, bool pen_down) {
  return static_cast<std::uint16_t>((pen_down ? 0x8000 : 0) | ((dy & 0x7F) << 8) | (dx & 0xFF));
}

}  // namespace doz::text
