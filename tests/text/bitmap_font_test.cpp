// The bitmap font's design rules: which rows and columns each kind of glyph may use,
// the glyphs whose bytes are fixed, and that every printable code has a visible glyph.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/bitmap_font.h"

namespace doz {
namespace {

std::uint8_t glyph_byte(int code, int k) { return text::BitmapFont[static_cast<std::size_t>(code - 0x20) * 8 + k]; }

// Bit mask of the cell rows (bit k for byte k) that a glyph sets anything on.
unsigned rows_used(int code) {
  unsigned rows = 0;
  for (int k = 0; k < 8; ++k)
    if (glyph_byte(code, k) != 0) rows |= 1u << k;
  return rows;
}

bool in(const char* set, int code) { return code != 0 && std::strchr(set, code) != nullptr; }

TEST(BitmapFont, FixedGlyphs) {
  const struct { int code; std::uint8_t bytes[8]; } fixed[] = {
      {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0x41, {0x00, 0x82, 0x82, 0xFE, 0x82, 0x82, 0x44, 0x38}},
      {0x67, {0x7C, 0x02, 0x7E, 0x82, 0x82, 0x7C, 0x00, 0x00}},
      {0x5F, {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {0x7F, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& f : fixed)
    for (int k = 0; k < 8; ++k) EXPECT_EQ(glyph_byte(f.code, k), f.bytes[k]) << "code " << f.code << " byte " << k;
}

TEST(BitmapFont, DesignRules) {
  const char* descenders = ",;gjpqy_";
  const char* ascenders = "bdfhiklt";
  for (int code = 0x21; code <= 0x7E; ++code) {
    const std::string name(1, static_cast<char>(code));
    const unsigned rows = rows_used(code);
    EXPECT_NE(rows, 0u) << name << " has no pixels";
    if (code != '_') {
      for (int k = 0; k < 8; ++k) EXPECT_EQ(glyph_byte(code, k) & 0x01, 0) << name << " uses column 7";
    }
    EXPECT_EQ((rows & 1u) != 0, in(descenders, code)) << name << ": row 0 is for descenders only";
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
      EXPECT_EQ(rows, 0xFEu) << name << " should span rows 1-7";
    }
    if (code >= 'a' && code <= 'z') {
      if (in(ascenders, code)) {
        EXPECT_TRUE(rows & 0x80u) << name << " is an ascender";
      } else if (in(descenders, code)) {
        const unsigned dot = code == 'j' ? 0x80u : 0u;  // the j's dot, on the ascender line
        EXPECT_EQ(rows & ~0x3Fu, dot) << name << " reaches above the x-height";
      } else {
        EXPECT_EQ(rows, 0x3Eu) << name << " should span the x-height, rows 1-5";
      }
    }
  }
}

TEST(BitmapFont, GlyphsAreDistinct) {
  for (int a = 0x21; a <= 0x7F; ++a)
    for (int b = a + 1; b <= 0x7F; ++b)
      EXPECT_NE(std::memcmp(&text::BitmapFont[(a - 0x20) * 8], &text::BitmapFont[(b - 0x20) * 8], 8), 0)
          << char(a) << " and " << char(b) << " are the same glyph";
}

}  // namespace
}  // namespace doz
