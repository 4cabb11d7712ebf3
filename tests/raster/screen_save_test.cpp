// Screen save, restore and row capture: whole-byte widening, the bank wrap, the one
// slot, rows past the bottom delivered as zeros, and the refusals that keep every write
// inside the work buffer and display memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <doz/driver/opening.h>
#include <doz/raster/screen_save.h>
#include "raster/frame_buffer.h"
#include "support/memory_guard.h"
#include "support/rig.h"
#include "support/picture.h"

namespace doz {
namespace {

using testing::Rig;

// Every display byte different from its neighbours, so a misplaced copy shows.
void fill_pattern(std::uint8_t* fb) {
  for (std::uint32_t i = 0; i < 0x8000; ++i) fb[i] = static_cast<std::uint8_t>(i * 37 + (i >> 8) * 11 + 1);
}

std::vector<std::uint8_t> screen(Rig& rig) { return {rig.fb(), rig.fb() + 0x8000}; }

std::uint8_t* work_buffer(Rig& rig) { return rig.pc().block(rig.d().work_buffer); }

TEST(SaveRect, WidensToWholeBytesAndRestoresThemAll) {
  Rig rig;
  fill_pattern(rig.fb());
  const auto original = screen(rig);
  raster::save_rect(rig.d(), 3, 10, 20, 12);
  EXPECT_EQ(rig.d().saved_rect.width, 3);
  EXPECT_EQ(rig.d().saved_rect.height, 3);
  // Bytes 0 to 2 of rows 10, 11 and 12, one row after another.
  const std::uint8_t* wb = work_buffer(rig);
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(wb[r * 3 + b], original[raster::RowTable[10 + r] + b]) << r << "," << b;

  rig.clear_screen();
  raster::restore_rect(rig.d());
  for (int y = 0; y < 348; ++y)
    for (int b = 0; b < 90; ++b) {
      const auto at = static_cast<std::uint16_t>(raster::RowTable[y] + b);
      const bool saved = y >= 10 && y <= 12 && b <= 2;  // columns 0 to 23, wider than asked
      ASSERT_EQ(rig.fb()[at], saved ? original[at] : 0) << "row " << y << " byte " << b;
    }
}

TEST(SaveRect, CrossesTheBankWrapAndRestoresInPlace) {
  Rig rig;
  fill_pattern(rig.fb());
  const auto original = screen(rig);
  raster::save_rect(rig.d(), 13, 3, 17, 4);  // row 3 is in the fourth bank, row 4 in the first
  EXPECT_EQ(rig.d().saved_rect.width, 2);
  EXPECT_EQ(rig.d().saved_rect.offset, 0x6000 + 1);
  const std::uint8_t* wb = work_buffer(rig);
  EXPECT_EQ(wb[0], original[0x6001]);
  EXPECT_EQ(wb[1], original[0x6002]);
  EXPECT_EQ(wb[2], original[90 + 1]);
  EXPECT_EQ(wb[3], original[90 + 2]);
  std::memset(rig.fb(), 0xFF, 0x8000);
  raster::restore_rect(rig.d());
  for (int at : {0x6001, 0x6002, 91, 92}) EXPECT_EQ(rig.fb()[at], original[at]);
  EXPECT_EQ(rig.fb()[0x6000], 0xFF);
  EXPECT_EQ(rig.fb()[0x6003], 0xFF);
  EXPECT_EQ(rig.fb()[0x205B], 0xFF);  // row 5, byte 1: not saved
}

TEST(SaveRect, OneSlotRestoredOnce) {
  Rig rig;
  fill_pattern(rig.fb());
  const auto original = screen(rig);
  raster::restore_rect(rig.d());  // nothing saved yet
  EXPECT_TRUE(testing::same_screen(screen(rig), original));

  raster::save_rect(rig.d(), 8, 5, 8, 5);  // A: one byte, columns 8 to 15 of row 5
  EXPECT_EQ(rig.d().saved_rect.offset, raster::RowTable[5] + 1);
  EXPECT_EQ(rig.d().saved_rect.width, 1);
  EXPECT_EQ(rig.d().saved_rect.height, 1);
  EXPECT_EQ(work_buffer(rig)[0], original[raster::RowTable[5] + 1]);
  raster::save_rect(rig.d(), 0, 100, 15, 100);  // B replaces A
  rig.clear_screen();
  raster::restore_rect(rig.d());
  EXPECT_EQ(rig.fb()[raster::RowTable[5] + 1], 0) << "A was lost";
  EXPECT_EQ(rig.fb()[raster::RowTable[100]], original[raster::RowTable[100]]);
  EXPECT_EQ(rig.fb()[raster::RowTable[100] + 1], original[raster::RowTable[100] + 1]);
  rig.clear_screen();
  raster::restore_rect(rig.d());  // the slot is empty now
  EXPECT_TRUE(std::all_of(rig.fb(), rig.fb() + 0x8000, [](std::uint8_t b) { return b == 0; }));
}

TEST(SaveRect, LargestFullWidthRectangleFitsAndOneRowMoreIsRefused) {
  Rig rig;
  fill_pattern(rig.fb());
  const auto original = screen(rig);
  raster::save_rect(rig.d(), 0, 0, 719, 181);  // 90 x 182 = 16380 bytes
  EXPECT_EQ(rig.d().saved_rect.present, 0xFF);
  rig.clear_screen();
  raster::restore_rect(rig.d());
  EXPECT_EQ(std::memcmp(rig.fb() + raster::RowTable[181], original.data() + raster::RowTable[181], 90), 0);

  raster::save_rect(rig.d(), 0, 0, 719, 182);  // 16470 bytes: more than the work buffer
  EXPECT_EQ(rig.d().saved_rect.present, 0x00);
}

// Rectangles of the full width (asked so, widened to it or cut to it), from first rows
// in every bank and at every place of a bank's rows against a 16-byte boundary, heights
// around the eight-row pattern, some cut at the bottom: the save writes exactly the
// rows into the work buffer one after another and nothing else; the restore puts every
// row back and writes nothing outside them.
TEST(SaveRect, FullWidthRowsExactlyOutAndBack) {
  struct Width { std::int16_t x1, x2; };
  const Width widths[] = {{0, 719}, {7, 712}, {-100, 900}};
  std::vector<int> first_rows;
  for (int y = 0; y < 36; ++y) first_rows.push_back(y);
  for (int y : {181, 250, 300, 343, 347}) first_rows.push_back(y);
  const int heights[] = {1, 3, 8, 11, 12, 17, 47, 182};
  int turn = 0;
  for (int y1 : first_rows)
    for (int h : heights) {
      const Width& w = widths[turn++ % 3];
      const int y2 = y1 + h - 1;  // cut to row 347 below
      const int rows = std::min(y2, 347) - y1 + 1;
      SCOPED_TRACE(::testing::Message() << "rows " << y1 << " to " << y2 << ", columns " << w.x1 << " to " << w.x2);
      Rig rig;
      fill_pattern(rig.fb());
      const auto original = screen(rig);
      std::uint8_t* wb = work_buffer(rig);
      std::memset(wb, 0xAA, 0x4000);

      testing::MemoryGuard save_guard(rig.memory());
      save_guard.allow_block(rig.d().work_buffer, static_cast<std::uint32_t>(rows) * 90);
      raster::save_rect(rig.d(), w.x1, static_cast<std::int16_t>(y1), w.x2, static_cast<std::int16_t>(y2));
      ASSERT_EQ(save_guard.stray_write(), std::nullopt);
      ASSERT_EQ(rig.d().saved_rect.present, 0xFF);
      ASSERT_EQ(rig.d().saved_rect.width, 90);
      ASSERT_EQ(rig.d().saved_rect.height, rows);
      for (int r = 0; r < rows; ++r)
        ASSERT_EQ(std::memcmp(wb + 90 * r, original.data() + raster::RowTable[y1 + r], 90), 0) << "saved row " << r;

      for (std::uint32_t i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(~original[i]);
      testing::MemoryGuard restore_guard(rig.memory());
      restore_guard.allow_display();
      raster::restore_rect(rig.d());
      ASSERT_EQ(restore_guard.stray_write(), std::nullopt);
      for (int y = 0; y < 352; ++y) {
        const bool saved = y >= y1 && y < y1 + rows;
        for (int b = 0; b < 90; ++b) {
          const auto at = static_cast<std::uint16_t>(raster::RowTable[y] + b);
          ASSERT_EQ(rig.fb()[at], saved ? original[at] : static_cast<std::uint8_t>(~original[at]))
              << "row " << y << " byte " << b;
        }
      }
    }
}

// Refused requests save nothing, empty the slot (so an older rectangle is not painted
// back over newer drawing) and write nothing at all; a rectangle partly off the screen
// is cut to it.
TEST(SaveRect, RefusesOrCutsRequestsOutsideItsLimits) {
  struct Case { std::int16_t x1, y1, x2, y2; };
  const Case refused[] = {
      {20, 10, 3, 12}, {3, 12, 20, 10},        // reversed
      {720, 0, 800, 10}, {0, 348, 10, 400},    // wholly right of or below the screen
      {-20, 0, -1, 10}, {0, -20, 10, -1},      // wholly left of or above it
      {-32768, -32768, 32767, 32767},          // the whole screen: 31320 bytes
  };
  for (const Case& c : refused) {
    Rig rig;
    fill_pattern(rig.fb());
    raster::save_rect(rig.d(), 0, 0, 7, 0);
    testing::MemoryGuard guard(rig.memory());
    raster::save_rect(rig.d(), c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(rig.d().saved_rect.present, 0x00) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
    raster::restore_rect(rig.d());
    EXPECT_EQ(guard.stray_write(), std::nullopt);
  }

  Rig rig;
  fill_pattern(rig.fb());
  const auto original = screen(rig);
  raster::save_rect(rig.d(), -5, 340, 9, 400);  // cut to columns 0-9 (bytes 0-1), rows 340-347
  EXPECT_EQ(rig.d().saved_rect.width, 2);
  EXPECT_EQ(rig.d().saved_rect.height, 8);
  rig.clear_screen();
  raster::restore_rect(rig.d());
  for (int y = 340; y <= 347; ++y) EXPECT_EQ(rig.fb()[raster::RowTable[y] + 1], original[raster::RowTable[y] + 1]);
}

TEST(SaveRect, WithoutAWorkBufferNothingIsWritten) {
  Rig rig;
  fill_pattern(rig.fb());
  raster::save_rect(rig.d(), 0, 0, 100, 10);
  driver::free_buffers(rig.d());  // the saved bytes go with the block
  testing::MemoryGuard guard(rig.memory());
  raster::restore_rect(rig.d());
  EXPECT_EQ(rig.d().saved_rect.present, 0x00);
  raster::save_rect(rig.d(), 0, 0, 100, 10);
  EXPECT_EQ(rig.d().saved_rect.present, 0x00);
  raster::restore_rect(rig.d());
  EXPECT_EQ(guard.stray_write(), std::nullopt);
}

TEST(CaptureRows, DescriptorAndRowsPastTheBottomAsZeros) {
  Rig rig;
  fill_pattern(rig.fb());
  std::uint8_t* wb = work_buffer(rig);
  std::memset(wb, 0xAA, 0x4000);
  const platform::Far desc = rig.reserve(6);
  raster::capture_rows(rig.d(), 340, 10, desc);
  EXPECT_EQ(rig.memory().read16(desc), 0);
  EXPECT_EQ(rig.memory().read16(desc.plus(2)), rig.d().work_buffer);
  EXPECT_EQ(rig.memory().read16(desc.plus(4)), 90);
  for (int r = 0; r < 8; ++r)
    EXPECT_EQ(std::memcmp(wb + 90 * r, rig.fb() + raster::RowTable[340 + r], 90), 0) << "row " << 340 + r;
  EXPECT_TRUE(std::all_of(wb + 720, wb + 900, [](std::uint8_t b) { return b == 0; }));
  EXPECT_EQ(wb[900], 0xAA);

  raster::capture_rows(rig.d(), 0, 1, desc);
  EXPECT_EQ(std::memcmp(wb, rig.fb(), 90), 0);
  EXPECT_EQ(std::memcmp(wb + 90, rig.fb() + raster::RowTable[341], 90), 0) << "left from the last capture";
  EXPECT_EQ(wb[900], 0xAA);
}

// Counts above 182 deliver the 182 rows that fit; a first row past the bottom delivers
// zeros; a count of 0 writes only the descriptor; without a work buffer the descriptor
// names segment 0 and nothing else is written.
TEST(CaptureRows, CountsAndFirstRowsOutsideTheLimits) {
  struct Case { std::uint16_t first, count; std::uint32_t cleared; std::uint16_t copied; };
  const Case cases[] = {
      {0, 182, 16380, 182}, {0, 183, 16380, 182}, {0, 0xFFFF, 16380, 182},
      {100, 300, 16380, 182}, {347, 2, 180, 1}, {348, 5, 450, 0}, {0xFFFF, 0xFFFF, 16380, 0}, {10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    Rig rig;
    fill_pattern(rig.fb());
    std::uint8_t* wb = work_buffer(rig);
    std::memset(wb, 0xAA, 0x4000);
    const platform::Far desc = rig.reserve(6);
    testing::MemoryGuard guard(rig.memory());
    guard.allow_block(rig.d().work_buffer, 0x4000);
    guard.allow(desc.linear(), 6);
    raster::capture_rows(rig.d(), c.first, c.count, desc);
    SCOPED_TRACE(::testing::Message() << "first " << c.first << " count " << c.count);
    EXPECT_EQ(guard.stray_write(), std::nullopt);
    EXPECT_EQ(rig.memory().read16(desc.plus(2)), rig.d().work_buffer);
    for (std::uint16_t r = 0; r < c.copied; ++r)
      ASSERT_EQ(std::memcmp(wb + 90 * r, rig.fb() + raster::RowTable[c.first + r], 90), 0) << "row " << r;
    EXPECT_TRUE(std::all_of(wb + 90 * c.copied, wb + c.cleared, [](std::uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(wb + c.cleared, wb + 0x4000, [](std::uint8_t b) { return b == 0xAA; }));
  }

  Rig rig;
  driver::free_buffers(rig.d());
  const platform::Far desc = rig.place_words({0x1111, 0x2222, 0x3333});
  testing::MemoryGuard guard(rig.memory());
  guard.allow(desc.linear(), 6);
  raster::capture_rows(rig.d(), 0, 10, desc);
  EXPECT_EQ(guard.stray_write(), std::nullopt);
  EXPECT_EQ(rig.memory().read16(desc), 0);
  EXPECT_EQ(rig.memory().read16(desc.plus(2)), 0);
  EXPECT_EQ(rig.memory().read16(desc.plus(4)), 90);
}

TEST(ScreenSave, AnyArgumentsWriteOnlyTheWorkBufferDisplayAndDescriptor) {
  Rig rig;
  std::mt19937 rng(6);
  std::uniform_int_distribution<int> word(0, 0xFFFF);
  std::uniform_int_distribution<int> near(-40, 760);
  const platform::Far desc = rig.reserve(6);
  testing::MemoryGuard guard(rig.memory());
  for (int i = 0; i < 300; ++i) {
    auto pick = [&] { return static_cast<std::uint16_t>(i % 2 ? word(rng) : near(rng)); };
    const std::uint16_t x1 = pick(), y1 = pick(), x2 = pick(), y2 = pick();
    rig.call(49, {x1, y1, x2, y2});
    rig.call(50, {});
    rig.call(51, {pick(), pick(), desc.offset, desc.segment});
  }
  guard.allow_display();
  guard.allow_block(rig.d().work_buffer, 0x4000);
  guard.allow(desc.linear(), 6);
  EXPECT_EQ(guard.stray_write(), std::nullopt);
}

}  // namespace
}  // namespace doz
