// The stroke font's data: the step word encoding, the symbol words of both indexes as
// the table lists them, and that every index entry starts a glyph ended inside the data.
#include <gtest/gtest.h>

#include <vector>

#include "text/stroke_font.h"

namespace doz::text {
namespace {

std::vector<std::uint16_t> glyph_words(std::uint16_t start) {
  std::vector<std::uint16_t> words;
  for (std::size_t i = start; i < StrokeGlyphDataWords; ++i) {
    words.push_back(StrokeGlyphData[i]);
    if (StrokeGlyphData[i] == 0) break;
  }
  return words;
}

TEST(StrokeFont, StepWordsDecodeAsTheExamplesSay) {
  struct Case { std::uint16_t word; int dx, dy; bool down; };
  const Case cases[] = {
      {0xF900, 0, -7, true}, {0x7D00, 0, -3, false}, {0xFDF8, -8, -3, true}, {0x0004, 4, 0, false},
      {0x8000, 0, 0, true},  {0x3F7F, 127, 63, false}, {0xC080, -128, -64, true},
  };
  for (const Case& c : cases) {
    const StrokeStep s = decode_stroke_step(c.word);
    EXPECT_EQ(s.dx, c.dx) << std::hex << c.word;
    EXPECT_EQ(s.dy, c.dy) << std::hex << c.word;
    EXPECT_EQ(s.pen_down, c.down) << std::hex << c.word;
    EXPECT_EQ(encode_stroke_step(c.dx, c.dy, c.down), c.word);
  }
}

TEST(StrokeFont, HAndLAreStoredExactly) {
  EXPECT_EQ(glyph_words(StrokeMainIndex['H']),
            (std::vector<std::uint16_t>{0xF900, 0x0300, 0x8004, 0x7D00, 0x8700, 0x0004, 0x0000}));
  EXPECT_EQ(glyph_words(StrokeMainIndex['L']), (std::vector<std::uint16_t>{0x7900, 0x8700, 0x8004, 0x0004, 0x0000}));
}

// A few symbols worked from the table into words by hand.
TEST(StrokeFont, SymbolWords) {
  // 0x07 main: D(6,-6) M(-6,0) D(6,6).
  EXPECT_EQ(glyph_words(StrokeMainIndex[0x07]), (std::vector<std::uint16_t>{0xFA06, 0x00FA, 0x8606, 0x0000}));
  // 0x04 alternate: M(12,0) D(-12,-4) D(12,-4) M(2,0) D(12,4) D(-12,4) M(12,-4) D(-26,0).
  EXPECT_EQ(glyph_words(StrokeAlternateIndex[0x04]),
            (std::vector<std::uint16_t>{0x000C, 0xFCF4, 0xFC0C, 0x0002, 0x840C, 0x84F4, 0x7C0C, 0x80E6, 0x0000}));
  // 0x1A alternate (pi): M(2,0) D(0,-6) M(-2,0) D(7,0) D(-2,0) D(0,6).
  EXPECT_EQ(glyph_words(StrokeAlternateIndex[0x1A]),
            (std::vector<std::uint16_t>{0x0002, 0xFA00, 0x00FE, 0x8007, 0x80FE, 0x8600, 0x0000}));
}

TEST(StrokeFont, BlankGlyphIsOneSharedStep) {
  const std::uint16_t blank = StrokeMainIndex[0x20];
  EXPECT_EQ(glyph_words(blank), (std::vector<std::uint16_t>{0x0008, 0x0000}));
  for (int c = 0x16; c <= 0x20; ++c) EXPECT_EQ(StrokeMainIndex[c], blank) << c;
  for (int c = 0x1B; c <= 0x1F; ++c) EXPECT_EQ(StrokeAlternateIndex[c], blank) << c;
  for (int c = 0; c < 0x16; ++c) EXPECT_NE(StrokeMainIndex[c], blank) << c;
  for (int c = 0; c < 0x1B; ++c) EXPECT_NE(StrokeAlternateIndex[c], blank) << c;
}

TEST(StrokeFont, EveryEntryStartsAGlyphEndedInsideTheData) {
  std::vector<std::uint16_t> starts(StrokeMainIndex.begin(), StrokeMainIndex.end());
  starts.insert(starts.end(), StrokeAlternateIndex.begin(), StrokeAlternateIndex.end());
  for (std::uint16_t start : starts) {
    ASSERT_LT(start, StrokeGlyphDataWords);
    EXPECT_TRUE(start == 0 || StrokeGlyphData[start - 1] == 0) << start;
    EXPECT_EQ(glyph_words(start).back(), 0) << start;
  }
  EXPECT_EQ(StrokeGlyphData[StrokeGlyphDataWords - 1], 0);
}

}  // namespace
}  // namespace doz::text
