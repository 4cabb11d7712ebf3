// The DOS arena: control blocks in memory, first fit, refusals with the largest free
// block, freeing and resizing with their error codes.
#include <gtest/gtest.h>

#include <doz/platform/pc.h>

namespace doz::platform {
namespace {

// Exercises a simulated PC through its DOS calls, memory and trace, with a fresh Pc in each test
// so that no state carries over. The arena tests share this 0x100-paragraph arena, small enough to
// work out addresses by hand: a block of n paragraphs costs n + 1, because its control block fills
// the paragraph before it.
PcConfig small_arena() {
  PcConfig c;
  c.arena_first = 0x3000;
  c.arena_end = 0x3100;  // one control block and 0xFF paragraphs
  return c;
}

TEST(DosArena, FirstFitSplitsAndRefusesWithTheLargestBlock) {
  Pc pc(small_arena());
  auto& dos = pc.dos();
  const DosAnswer a = dos.allocate(0x10);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.value, 0x3001);
  EXPECT_EQ(pc.memory().read8(0x30000), 'M');
  const DosAnswer b = dos.allocate(0x20);
  // The first block fills 0x3001 to 0x3010 and the next control block sits at 0x3011, so data
  // starts at 0x3012.
  EXPECT_EQ(b.value, 0x3012);
  EXPECT_TRUE(dos.free(a.value).ok);
  // The freed hole is found first for a request that fits in it.
  EXPECT_EQ(dos.allocate(0x08).value, 0x3001);
  const DosAnswer refused = dos.allocate(0xFF00);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value, kDosErrorNoMemory);
  EXPECT_EQ(refused.largest, 0xFF - 0x11 - 0x21);
  EXPECT_TRUE(dos.chain_intact()) << dos.describe();
}

TEST(DosArena, FreedNeighboursMergeForLaterRequests) {
  Pc pc(small_arena());
  auto& dos = pc.dos();
  const auto a = dos.allocate(0x40).value;
  const auto b = dos.allocate(0x40).value;
  dos.free(a);
  dos.free(b);
  // Merging also wins back the control blocks between the pieces: 0x40 + 1 + 0x40 + 1 + 0x7D =
  // 0xFF.
  EXPECT_EQ(dos.largest_free(), 0xFF);
  EXPECT_EQ(dos.allocate(0xFF).value, 0x3001);
  EXPECT_TRUE(dos.chain_intact()) << dos.describe();
}

TEST(DosArena, FreeAndResizeAnswerErrorNineForBlocksNotOnTheChain) {
  Pc pc(small_arena());
  auto& dos = pc.dos();
  const auto a = dos.allocate(0x10).value;
  // 0x3005 lies inside the first block but does not start one.
  EXPECT_EQ(dos.free(0x3005).value, kDosErrorBadBlock);
  EXPECT_EQ(dos.resize(0x3005, 4).value, kDosErrorBadBlock);
  EXPECT_FALSE(dos.resize(a, 0x200).ok);
  EXPECT_EQ(dos.resize(a, 0x200).value, kDosErrorNoMemory);
  EXPECT_TRUE(dos.resize(a, 0x30).ok);
  EXPECT_TRUE(dos.resize(a, 0x08).ok);
  EXPECT_TRUE(dos.chain_intact()) << dos.describe();
}

TEST(DosArena, ATrashedControlBlockIsErrorSeven) {
  Pc pc(small_arena());
  pc.dos().allocate(0x10);
  // Segment 0x3011 (0x3000 + 1 + 0x10) is linear 0x30110, where the signature byte stands.
  pc.memory().write8(0x30110, 0x00);  // the control block after the first block
  EXPECT_EQ(pc.dos().allocate(0x20).value, kDosErrorArenaTrashed);
  EXPECT_FALSE(pc.dos().chain_intact());
}

// A free block whose size was written over with 0xFFFF once made the chain arithmetic
// wrap in 16 bits back onto the block itself, and the next request never returned. Every
// broken control block is now error 7, for every service, and the walks end.
TEST(DosArena, AnyBrokenControlBlockIsErrorSevenAndNoWalkGoesOnForEver) {
  struct Case {
    const char* what;
    std::uint32_t at;  // linear address written, in the free block's control block at 0x3022
    std::vector<std::uint8_t> bytes;
  };
  // Blocks: 0x3000 (0x10, held), 0x3011 (0x10, freed), 0x3022 the free rest, 'Z'.
  const Case cases[] = {
      {"a free block's size 0xFFFF (wraps to itself in 16 bits)", 0x30223, {0xFF, 0xFF}},
      {"a last block that ends before the arena's end", 0x30223, {0x10, 0x00}},
      {"a last block that reaches past the arena's end", 0x30223, {0xFF, 0x00}},
      {"a middle block that reaches past the arena's end", 0x30220, {'M', 0, 0, 0xFF, 0x00}},
      {"a middle block whose successor is at the arena's end", 0x30220, {'M', 0, 0, 0xDD, 0x00}},
      {"a control block that is neither M nor Z", 0x30220, {'X'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pc pc(small_arena());
    auto& dos = pc.dos();
    const auto held = dos.allocate(0x10).value;
    const auto freed = dos.allocate(0x10).value;
    ASSERT_TRUE(dos.free(freed).ok);
    for (std::size_t i = 0; i < c.bytes.size(); ++i) pc.memory().write8(c.at + static_cast<std::uint32_t>(i), c.bytes[i]);
    EXPECT_FALSE(dos.chain_intact()) << dos.describe();
    const DosAnswer a = dos.allocate(0x40);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, kDosErrorArenaTrashed);
    EXPECT_EQ(dos.allocate(0xFF00).value, kDosErrorArenaTrashed);
    // Growing the held block takes in the freed one and meets the broken one.
    EXPECT_EQ(dos.resize(held, 0x30).value, kDosErrorArenaTrashed);
    EXPECT_EQ(dos.free(0x3050).value, kDosErrorArenaTrashed);
    EXPECT_EQ(dos.largest_free(), 0x10);
    EXPECT_FALSE(dos.is_allocated(0x3050));
    EXPECT_TRUE(dos.free(held).ok);  // before the broken block, still its own
    EXPECT_FALSE(dos.describe().empty());
  }
}

TEST(DosArena, AnyBytesOverTheControlBlocksLeaveEveryServiceAnswering) {
  // Seeded random bytes over the first control blocks: whatever the answers, each call
  // returns, and a chain reported intact really ends at the arena's end.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 2000; ++round) {
    Pc pc(small_arena());
    auto& dos = pc.dos();
    dos.allocate(0x10);
    dos.free(dos.allocate(0x20).value);
    dos.allocate(0x08);
    const std::uint32_t blocks[] = {0x30000, 0x30110, 0x30190, 0x30320};
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t at = blocks[next() % 4] + next() % 5;
      pc.memory().write8(at, next() % 3 == 0 ? static_cast<std::uint8_t>(next() % 2 ? 'M' : 'Z') : next());
    }
    for (int k = 0; k < 4; ++k) {
      dos.allocate(static_cast<std::uint16_t>(next() | (next() & 1) << 8));
      dos.resize(static_cast<std::uint16_t>(0x3001 + next() % 0x40), next());
      dos.free(static_cast<std::uint16_t>(0x3001 + next() % 0x40));
      dos.largest_free();
    }
    if (dos.chain_intact()) {
      EXPECT_LE(dos.largest_free(), 0xFF) << dos.describe();
    }
  }
}

TEST(Memory, FarAddressesWrapAtOneMebibyteAndWordsWithinTheSegment) {
  Pc pc;
  pc.memory().write16(Far{0x0010, 0xFFFF}, 0xBEEF);  // FFFF:0010 is linear 0
  EXPECT_EQ(pc.memory().read8(0u), 0xEF);
  // Far takes the offset first. The high byte goes to linear 0x10000, not 0x20000.
  pc.memory().write16(Far{0xFFFF, 0x1000}, 0x1234);
  EXPECT_EQ(pc.memory().read8(Far{0xFFFF, 0x1000}), 0x34);
  EXPECT_EQ(pc.memory().read8(Far{0x0000, 0x1000}), 0x12);
}

TEST(Pc, ConsolePrintsUpToTheDollarAndEveryCallIsTraced) {
  Pc pc;
  const char text[] = "hi\r\n$ignored";
  for (std::uint16_t i = 0; i < sizeof text; ++i) pc.memory().write8(Far{i, 0x0100}, static_cast<std::uint8_t>(text[i]));
  pc.dos_print(Far{0, 0x0100});
  pc.port_out(0x3B8, 0x0A);
  pc.bios_set_video_mode(3);
  EXPECT_EQ(pc.console(), "hi\r\n");
  // The whole list is compared, so an extra or reordered trace line fails too.
  const std::vector<std::string> want = {"dos 09h print \"hi\\r\\n\"", "out 0x3B8 0x0A", "bios 00h set_mode 3"};
  EXPECT_EQ(pc.trace().lines(), want);
}

}  // namespace
}  // namespace doz::platform
