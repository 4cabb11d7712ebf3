// The stroke font: glyphs as lists of 16-bit pen steps (low byte dx, high byte bit 7
// pen down and bits 0-6 dy), each list ended by the word 0. The main index covers the
// codes 0x00 to 0x7F, the alternate index the codes 0x00 to 0x1F. Read by stroke text.
#pragma once
#include <array>
#include <cstdint>

namespace doz::text {

// Index entries are word offsets into StrokeGlyphData of a glyph's first step.
extern const std::array<std::uint16_t, 128> StrokeMainIndex;
extern const std::array<std::uint16_t, 32> StrokeAlternateIndex;
extern const std::uint16_t StrokeGlyphData[];
extern const std::uint16_t StrokeGlyphDataWords;

}  // namespace doz::text
