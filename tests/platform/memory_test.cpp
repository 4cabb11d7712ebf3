// The simulated PC's memory: little-endian words, linear addresses that wrap at 1 MiB
// and far words that wrap within their segment.
#include <gtest/gtest.h>

#include <doz/platform/memory.h>

namespace doz::platform {
namespace {

// A word read takes its second byte from the next address, also where the word read
// is a single load, and the word at the last byte takes its second byte from address 0.
TEST(Memory, WordsAreLittleEndianAndWrapAtOneMebibyte) {
  Memory m;
  struct Case { std::uint32_t linear; std::uint8_t low, high; };
  for (const Case c : {Case{0x00000, 0x34, 0x12}, Case{0x12345, 0xCD, 0xAB}, Case{0xFFFFE, 0x01, 0x80}}) {
    m.write8(c.linear, c.low);
    m.write8(c.linear + 1, c.high);
    EXPECT_EQ(m.read16(c.linear), c.high << 8 | c.low) << std::hex << c.linear;
    EXPECT_EQ(m.read16(c.linear + kMemorySize), c.high << 8 | c.low) << std::hex << c.linear;
  }
  m.write8(0xFFFFF, 0x5A);
  m.write8(0x00000, 0xA5);
  EXPECT_EQ(m.read16(0xFFFFF), 0xA55A);
  m.write16(0xFFFFF, 0x1234);
  EXPECT_EQ(m.read8(0xFFFFF), 0x34);
  EXPECT_EQ(m.read8(0x00000), 0x12);

  // A far word at offset 0xFFFF takes its second byte from offset 0 of its segment.
  m.write16(Far{0xFFFF, 0x2000}, 0xBEEF);
  EXPECT_EQ(m.read8(0x2FFFF), 0xEF);
  EXPECT_EQ(m.read8(0x20000), 0xBE);
  EXPECT_EQ(m.read16(Far{0xFFFF, 0x2000}), 0xBEEF);
  // FFFF:000F is the last byte of the mebibyte: its word ends at linear 0 (read in one
  // piece whenever the offset does not wrap).
  m.write8(0xFFFFF, 0x11);
  m.write8(0x00000, 0x22);
  EXPECT_EQ(m.read16(Far{0x000F, 0xFFFF}), 0x2211);
}

}  // namespace
}  // namespace doz::platform
