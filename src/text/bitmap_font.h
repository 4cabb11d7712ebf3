// The 8 x 8 bitmap font: 96 glyphs for the codes 0x20 to 0x7F, eight bytes each,
// byte 0 the bottom row of the cell and bit 7 the leftmost pixel. Read by draw_char.
#pragma once
#include <array>
#include <cstdint>

namespace doz::text {

inline constexpr int kBitmapFirstCode = 0x20;
inline constexpr int kBitmapGlyphCount = 96;

extern const std::array<std::uint8_t, kBitmapGlyphCount * 8> BitmapFont;

}  // namespace doz::text
