// The image header as the host reads it, init_driver's answers for each signature, and
// calls through the EntryTable.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

#include <doz/driver/op_table.h>
#include "driver/image.h"
#include "support/rig.h"

namespace doz {
namespace {

using platform::Far;
using testing::Rig;

TEST(Image, HeaderLayoutAsTheHostFindsIt) {
  Rig rig(testing::closed());
  auto& m = rig.memory();
  const std::uint16_t cs = rig.session().code_segment();
  const Far image{0, cs};
  EXPECT_EQ(m.read8(image), 0xE9);
  EXPECT_EQ(3 + m.read16(image.plus(1)), driver::kImage.init_offset);
  // Far pointer to DeviceName, its segment fixed up to the data part after the code.
  const Far name{m.read16(image.plus(3)), m.read16(image.plus(5))};
  EXPECT_EQ(name.segment, cs + driver::kImage.code_paragraphs);
  std::string read;
  for (std::uint16_t i = 0; m.read8(name.plus(i)) != 0; ++i) read += static_cast<char>(m.read8(name.plus(i)));
  EXPECT_EQ(read, "DOZ-9000  720x348 monochrome");
  // The notice ends CR LF "$" right before the table.
  const std::uint16_t table = driver::kImage.table_offset;
  EXPECT_EQ(m.read8(image.plus(table - 3)), '\r');
  EXPECT_EQ(m.read8(image.plus(table - 2)), '\n');
  EXPECT_EQ(m.read8(image.plus(table - 1)), '$');
  // 52 offsets: 46 and 48 equal, all others distinct, all inside the code part.
  std::set<std::uint16_t> seen;
  for (int i = 0; i < driver::kOperationCount; ++i) {
    const std::uint16_t off = m.read16(image.plus(static_cast<std::uint16_t>(table + 2 * i)));
    EXPECT_LT(off, driver::kImage.code_paragraphs * 16);
    if (i != 48) {
      EXPECT_TRUE(seen.insert(off).second) << "index " << i;
    }
  }
  EXPECT_EQ(m.read16(image.plus(table + 2 * 46)), m.read16(image.plus(table + 2 * 48)));
  EXPECT_EQ(driver::kImage.data_paragraphs * 16, (driver::kImage.data_bytes + 15) / 16 * 16);
}

TEST(Image, InitDriverAnswersForEachSignature) {
  struct Case { std::uint16_t signature; bool device_word_set; bool loud; };
  const Case cases[] = {{0xA55A, true, false}, {0xA55B, true, true}, {0x0000, false, true}, {0x1234, false, true}};
  for (const Case& c : cases) {
    Rig rig(testing::closed());
    rig.pc().trace().clear();
    rig.pc().clear_console();
    const host::InitAnswer a = rig.session().init(c.signature, 0x7777);
    SCOPED_TRACE(c.signature);
    EXPECT_EQ(a.result, driver::kImage.paragraphs());
    EXPECT_EQ(a.driver_code, 13);
    EXPECT_EQ(a.table, (Far{driver::kImage.table_offset, rig.session().code_segment()}));
    EXPECT_EQ(a.device_word, c.device_word_set ? 2 : 0x7777);
    if (c.loud) {
      ASSERT_EQ(rig.pc().trace().lines().size(), 2u);
      EXPECT_EQ(rig.pc().trace().lines()[0].rfind("dos 4Ah resize", 0), 0u);
      EXPECT_EQ(rig.pc().console(), std::string(driver::OwnershipNotice, sizeof driver::OwnershipNotice - 2));
    } else {
      EXPECT_TRUE(rig.pc().trace().lines().empty());
      EXPECT_TRUE(rig.pc().console().empty());
    }
  }
}

// The host's block is resized to the paragraph count when the free memory after it
// allows; otherwise it keeps its size. The simulated DOS used to leave a refused block
// grown over all the free memory that followed it.
TEST(Image, InitDriverResizesTheHostBlockOrLeavesItAsItWas) {
  struct Case { std::uint16_t free_after; bool resized; };
  const std::uint16_t wanted = driver::kImage.paragraphs();
  const auto given = static_cast<std::uint16_t>(wanted - 8);
  for (const Case c : {Case{20, true}, Case{8, true}, Case{7, true}, Case{6, false}, Case{0, false}}) {
    SCOPED_TRACE(c.free_after);
    platform::PcConfig config;
    config.arena_first = 0x3000;
    config.arena_end = 0x3100;
    platform::Pc pc(config);
    auto& dos = pc.dos();
    // The host's block, then `free_after` free paragraphs, then a block to the end.
    const std::uint16_t image = dos.allocate(given).value;
    const std::uint16_t gap = dos.allocate(c.free_after).value;
    dos.allocate(dos.largest_free());
    dos.free(gap);
    for (std::uint16_t i = 0; i + 1u < sizeof driver::OwnershipNotice; ++i)
      pc.memory().write8(Far{static_cast<std::uint16_t>(driver::kImage.notice_offset + i), image},
                         static_cast<std::uint8_t>(driver::OwnershipNotice[i]));
    Driver d(pc, image, static_cast<std::uint16_t>(image + driver::kImage.code_paragraphs));
    const Far block{0, 0x0100};
    pc.memory().write16(block.plus(driver::init_block::host_signature), 0x0000);
    EXPECT_EQ(driver::init_driver(d, block), wanted);

    EXPECT_EQ(pc.memory().read16((std::uint32_t{image} - 1) * 16 + 3), c.resized ? wanted : given);
    EXPECT_TRUE(dos.chain_intact()) << dos.describe();
    // What the block did not take stays free.
    EXPECT_EQ(dos.largest_free(), c.resized ? std::max(c.free_after - 8, 0) : c.free_after) << dos.describe();
  }
}

TEST(Image, ParagraphCountIsBothPartsAndTwo) {
  EXPECT_EQ(driver::kImage.paragraphs(), driver::kImage.code_paragraphs + driver::kImage.data_paragraphs + 2);
  EXPECT_EQ(driver::kImage.code_paragraphs, (driver::kImage.code_bytes + 15) / 16);
}

TEST(Table, IndexFortyEightIsTheXorSwitch) {
  Rig rig;
  rig.call(48, {});
  EXPECT_EQ(rig.d().write_mode, raster::WriteMode::Xor);
  rig.call(47, {});
  EXPECT_EQ(rig.d().write_mode, raster::WriteMode::Or);
  rig.call(46, {});
  EXPECT_EQ(rig.d().write_mode, raster::WriteMode::Xor);
}

TEST(Table, WordCountsFollowTheArgumentKinds) {
  EXPECT_EQ(driver::kOperations[0].word_count(), 5);   // far, word, far
  EXPECT_EQ(driver::kOperations[17].word_count(), 8);
  EXPECT_EQ(driver::kOperations[18].word_count(), 3);
  EXPECT_EQ(driver::kOperations[32].word_count(), 9);
  EXPECT_EQ(driver::kOperations[51].word_count(), 4);
  for (const auto& op : driver::kOperations) EXPECT_LE(op.word_count(), driver::kMaxOperationWords) << op.name;
}

}  // namespace
}  // namespace doz

namespace doz {
namespace {

// Each operation reads exactly the words the table lists: the arguments sit in an
// allocation of exactly that size, so a read past it is caught by the sanitizer build.
TEST(Table, EveryOperationReadsOnlyItsListedWords) {
  testing::Rig rig;
  const platform::Far scratch = rig.reserve(64);
  for (int i = 0; i < driver::kOperationCount; ++i) {
    const int n = driver::kOperations[static_cast<std::size_t>(i)].word_count();
    std::unique_ptr<std::uint16_t[]> words(new std::uint16_t[static_cast<std::size_t>(n)]);
    for (int k = 0; k < n; ++k) words[static_cast<std::size_t>(k)] = k % 2 ? scratch.segment : scratch.offset;
    rig.session().call(i, words.get());
  }
  EXPECT_TRUE(rig.pc().dos().chain_intact());
}

}  // namespace
}  // namespace doz
