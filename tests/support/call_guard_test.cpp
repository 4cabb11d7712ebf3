// The call guard itself: what it lets a call write, and that it reports a stray
// byte, a broken DOS chain, a lost block and a driver block smaller than it is used.
#include "support/call_guard.h"

#include <gtest/gtest.h>

#include <doz/driver/opening.h>
#include "support/rig.h"

namespace doz {
namespace {

using platform::Far;
using testing::CallGuard;
using testing::Rig;

// Plays small scenarios on a simulated session and checks the guard's answer: an empty string to
// accept, a description to complain. The faults are planted by hand, by poking memory or driver
// fields between building the guard and the next call; the guard's reference is older than the
// poke, so that call gets the blame. A poke followed by sync() no longer counts as a change. The
// constants are indexes into the operation table and must follow its order.
constexpr int kOpenGraphics = 0, kFreeBuffers = 3, kGetScreenExtent = 6, kSetZoom = 10;
constexpr int kNoOp3 = 18, kFillRect = 44, kCaptureRows = 51;

TEST(CallGuard, LetsACallWriteItsOwnWordsEvenAcrossTheSegmentEdge) {
  Rig rig(testing::closed());
  const Far status = rig.reserve(1);
  const Far segment = rig.reserve(2);
  CallGuard guard(rig.session());
  const std::uint16_t open[] = {segment.offset, segment.segment, 10, status.offset, status.segment};
  EXPECT_EQ(guard.call(kOpenGraphics, open), "");
  // The row word's second byte wraps to offset 0 of the same segment.
  const std::uint16_t extent[] = {0x0000, 0x1100, 0xFFFF, 0x1000};
  EXPECT_EQ(guard.call(kGetScreenExtent, extent), "");
  // 347 is 0x015B: 0x5B lands at linear 0x1FFFF and 0x01 at 0x10000, not at 0x20000 as plain
  // linear counting would have it.
  EXPECT_EQ(rig.memory().read8(Far{0xFFFF, 0x1000}), 347 & 0xFF);
  EXPECT_EQ(rig.memory().read8(Far{0x0000, 0x1000}), 347 >> 8);
  const std::uint16_t rect[] = {0, 0, 719, 347};
  EXPECT_EQ(guard.call(kFillRect, rect), "");
  EXPECT_EQ(guard.call(kFreeBuffers, nullptr), "");
}

TEST(CallGuard, AllowsTheCaptureDescriptorsThreeWordsAndNoMore) {
  Rig rig;
  CallGuard guard(rig.session());
  const std::uint16_t words[] = {0, 1, 0x0010, 0x1100};
  // One flag per byte from 0x1100:0x0010, linear 0x11010, so the test holds however the ranges are
  // split, ordered or overlapped. Bytes 0 to 5 are the three words; 6 and 7 must stay out.
  bool inside[8] = {};
  for (testing::Span s : guard.allowed(kCaptureRows, words))
    for (std::uint32_t a = s.begin; a < s.end; ++a)
      if (a >= 0x11010 && a < 0x11018) inside[a - 0x11010] = true;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(inside[i], i < 6) << "descriptor byte " << i;
}

TEST(CallGuard, ReportsAByteChangedOutsideTheCallsMemory) {
  Rig rig;
  CallGuard guard(rig.session());
  rig.memory().write8(0x15432, 0x77);  // as if the call had written host memory
  const std::uint16_t words[] = {1, 2, 3};
  const std::string v = guard.call(kNoOp3, words);
  EXPECT_NE(v.find("no_op3(0x0001 0x0002 0x0003)"), std::string::npos) << v;
  EXPECT_NE(v.find("linear 0x15432"), std::string::npos) << v;
  // Reported once: the next call starts from the changed memory.
  EXPECT_EQ(guard.call(kNoOp3, words), "");
}

TEST(CallGuard, ReportsADosControlBlockChangedByADrawingCall) {
  Rig rig;
  CallGuard guard(rig.session());
  const std::uint32_t work_buffer_mcb = (std::uint32_t{rig.d().work_buffer} - 1) << 4;
  // A DOS control block sits one paragraph below the segment it describes, and its byte 3 is the
  // low half of the block's size.
  rig.memory().write8(work_buffer_mcb + 3, 0x12);
  const std::uint16_t rect[] = {0, 0, 10, 10};
  EXPECT_NE(guard.call(kFillRect, rect).find("wrote outside its memory"), std::string::npos);
}

TEST(CallGuard, ReportsABrokenChainALostBlockAndATooSmallBlock) {
  {
    Rig rig;
    CallGuard guard(rig.session());
    rig.memory().write8((std::uint32_t{rig.d().work_buffer} - 1) << 4, 'X');
    // Takes the bad signature byte into the reference, so that it is left to the chain check to
    // object to it.
    guard.sync();
    EXPECT_NE(guard.call(kFreeBuffers, nullptr).find("the DOS chain is broken"), std::string::npos);
  }
  {
    Rig rig;
    CallGuard guard(rig.session());
    const platform::DosAnswer lost = rig.pc().dos().allocate(16);
    ASSERT_TRUE(lost.ok);
    EXPECT_NE(guard.check_arena().find("belongs to nobody"), std::string::npos);
    guard.add_host_block(lost.value, 16);
    EXPECT_EQ(guard.check_arena(), "");
  }
  {
    Rig rig(testing::with_zoom(10));
    CallGuard guard(rig.session());
    EXPECT_EQ(guard.check_arena(), "");
    // Eight more word entries are 16 bytes, a full paragraph, so rounding the block up to whole
    // paragraphs cannot hide the shortage.
    rig.d().state.zoom_table_entries = static_cast<std::uint16_t>(rig.d().state.zoom_table_entries + 8);
    EXPECT_NE(guard.check_arena().find("the ZoomTable at"), std::string::npos);
  }
}

TEST(CallGuard, LetsOnlyTheirUsersWriteTheWorkBufferAndTheZoomTable) {
  Rig rig(testing::with_zoom(10));
  testing::CallGuard guard(rig.session());
  const std::uint32_t work_buffer = std::uint32_t{rig.d().work_buffer} << 4;
  const std::uint32_t zoom_table = std::uint32_t{rig.d().state.zoom_table} << 4;
  const std::uint16_t rect[] = {0, 0, 10, 10};
  const std::uint16_t capture[] = {0, 1, 0x0010, 0x1100};
  const std::uint16_t zoom[] = {3};
  // As if each call had written there itself.
  rig.memory().write8(work_buffer + 5, 0x5A);
  EXPECT_NE(guard.call(kFillRect, rect).find("wrote outside its memory"), std::string::npos);
  // Needs a value other than 0x5A: the report above made that one the reference, and writing it
  // again would change nothing and prove nothing.
  rig.memory().write8(work_buffer + 5, 0xA5);
  EXPECT_EQ(guard.call(kCaptureRows, capture), "");
  rig.memory().write8(zoom_table + 7, 0x5A);
  EXPECT_NE(guard.call(kFillRect, rect).find("wrote outside its memory"), std::string::npos);
  rig.memory().write8(zoom_table + 7, 0xA5);
  EXPECT_EQ(guard.call(kSetZoom, zoom), "");
}

TEST(CallGuard, ReportsRoutineSetsThatDisagreeWithTheWriteMode) {
  Rig rig;
  testing::CallGuard guard(rig.session());
  // Only the line set is swapped; no byte of the simulated PC changes, so comparing memory alone
  // would miss it.
  rig.d().line_mode = &lines::kXorModeOps;  // as if a switch had missed one set
  const std::uint16_t words[] = {1, 2, 3};
  EXPECT_NE(guard.call(kNoOp3, words).find("do not all match the OR write mode"), std::string::npos);
}

}  // namespace
}  // namespace doz
