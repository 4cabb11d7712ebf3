// Text state of the driver's data area: the TextBuffer copy of zero-terminated strings
// and the one-shot AlternateGlyphFlag of the stroke font.
#pragma once
#include <array>
#include <cstdint>

namespace doz::text {

struct TextState {
  std::array<std::uint8_t, 256> buffer{};  // TextBuffer: count byte, then up to 255 characters
  std::uint8_t alternate_glyph = 0;        // AlternateGlyphFlag
};

}  // namespace doz::text
