// Opening and closing: the DOS request sequence that puts both blocks at the top of the
// largest free area, the StatusByte rules, and the port and BIOS sequences.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <doz/driver/opening.h>
#include <doz/driver/write_mode_switch.h>
#include <doz/state/state_ops.h>
#include "support/rig.h"

namespace doz {
namespace {

using platform::Far;
using testing::Rig;
using Lines = std::vector<std::string>;

struct Host {
  Rig rig;
  Far segment_word, status;
  explicit Host(const testing::RigOptions& o = testing::closed()) : rig(o) {
    segment_word = rig.reserve(2);
    status = rig.reserve(1);
    rig.pc().trace().clear();
  }
  std::uint16_t open(std::uint16_t zoom) {
    return rig.call(0, {segment_word.offset, segment_word.segment, zoom, status.offset, status.segment}).value;
  }
  void alloc(std::uint16_t zoom) {
    rig.call(2, {segment_word.offset, segment_word.segment, zoom, status.offset, status.segment});
  }
  std::uint8_t status_byte() { return rig.memory().read8(status); }
  std::uint16_t segment() { return rig.memory().read16(segment_word); }
  Lines trace() {
    Lines t = rig.pc().trace().lines();
    rig.pc().trace().clear();
    return t;
  }
};

// The trace of loading CRT controller registers 0 to 11: index to 0x3B4, value to 0x3B5.
Lines crt_load(const std::vector<int>& values) {
  Lines t;
  char s[32];
  for (std::size_t r = 0; r < values.size(); ++r) {
    std::snprintf(s, sizeof s, "out 0x3B4 0x%02zX", r);
    t.push_back(s);
    std::snprintf(s, sizeof s, "out 0x3B5 0x%02X", values[r]);
    t.push_back(s);
  }
  return t;
}
const std::vector<int> kGraphicsTimings = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
const std::vector<int> kTextTimings = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Leaves exactly `free_paragraphs` free after the image.
testing::RigOptions with_free(std::uint16_t free_paragraphs) {
  testing::RigOptions o = testing::closed();
  o.session.dos_memory = free_paragraphs;
  return o;
}

TEST(Opening, OpenAtZoomOneTakesOnlyTheWorkBufferAtTheTop) {
  Host h;
  std::memset(h.rig.fb(), 0xAA, 0x8000);
  driver::set_xor_mode(h.rig.d());
  EXPECT_EQ(h.open(1), 0);
  // The graphics timings are loaded while the display is disabled.
  const Lines want = joined({{
                                 "dos 48h allocate 0xFF00 -> error 8 largest 0x7FD1",
                                 "dos 48h allocate 0x7BCF -> 0x202F",
                                 "dos 48h allocate 0x0400 -> 0x9BFF",
                                 "dos 49h free 0x202F -> ok",
                                 "bios 0Fh get_mode -> mode 7 page 0",
                                 "out 0x3B8 0x02",
                                 "out 0x3BF 0x01",
                             },
                             crt_load(kGraphicsTimings),
                             {"out 0x3B8 0x0A"}});
  EXPECT_EQ(h.trace(), want);
  EXPECT_EQ(h.segment(), 0x9BFF);
  EXPECT_EQ(h.status_byte(), 0);
  EXPECT_EQ(h.rig.d().state.zoom_table, 0);
  EXPECT_EQ(h.rig.d().state.table_zoom, 0xFFFF);
  EXPECT_EQ(h.rig.d().write_mode, raster::WriteMode::Or);
  EXPECT_EQ(h.rig.d().state.zoom, 1);
  EXPECT_EQ(h.rig.d().graphics_open, 0xFF);
  for (int i = 0; i < 0x8000; ++i) ASSERT_EQ(h.rig.fb()[i], 0) << i;
  EXPECT_EQ(h.rig.pc().port_value(0x3B8), 0x0A);
}

TEST(Opening, ZoomTableOfTheRightSizeFilledWithItsIndexes) {
  struct Case { std::uint16_t zoom, entries, paragraphs; };
  for (const Case c : {Case{10, 7200, 901}, Case{45, 32400, 4051}, Case{46, 32768, 4097}, Case{0, 32768, 4097}}) {
    EXPECT_EQ(driver::zoom_table_entries(c.zoom), c.entries);
    EXPECT_EQ(driver::zoom_table_paragraphs(c.zoom), c.paragraphs);
  }
  Host h;
  h.open(10);
  const std::uint16_t table = h.rig.d().state.zoom_table;
  ASSERT_NE(table, 0);
  EXPECT_EQ(h.rig.d().state.table_zoom, 0xFFFF);
  // The table was placed first, at the top; the work buffer below it.
  EXPECT_EQ(table, 0xA000 - 901 - 1);
  EXPECT_EQ(h.segment(), table - 1 - 0x400 - 1);
  for (std::uint32_t i = 0; i < 901 * 8; ++i)
    ASSERT_EQ(h.rig.memory().read16((std::uint32_t{table} << 4) + 2 * i), i) << i;
}

TEST(Opening, SecondOpenOnlyReportsAndResets) {
  Host h;
  h.open(1);
  state::set_zoom(h.rig.d(), 7);
  driver::set_xor_mode(h.rig.d());
  h.rig.fb()[100] = 0x42;
  h.rig.memory().write16(h.segment_word, 0);
  h.rig.memory().write8(h.status, 0x55);
  h.trace();
  h.open(1);
  EXPECT_TRUE(h.trace().empty());
  EXPECT_EQ(h.segment(), 0x9BFF);
  EXPECT_EQ(h.status_byte(), 0);
  EXPECT_EQ(h.rig.fb()[100], 0x42);
  EXPECT_EQ(h.rig.d().state.zoom, 1);
  EXPECT_EQ(h.rig.d().write_mode, raster::WriteMode::Or);
}

TEST(Opening, CloseRestoresTheSavedMode) {
  {
    Host h;
    h.open(1);
    h.trace();
    h.rig.call(1, {});
    const Lines want = {"out 0x3B8 0x02", "bios 00h set_mode 7", "bios 05h select_page 0",
                        "bios 02h set_cursor page 0 row 0 column 0", "dos 49h free 0x9BFF -> ok"};
    EXPECT_EQ(h.trace(), want);
    EXPECT_EQ(h.rig.call(4, {}).segment, 0);
  }
  {
    testing::RigOptions o = testing::closed();
    o.session.pc.video_mode = 3;
    o.session.pc.video_page = 1;
    Host h(o);
    h.open(1);
    h.trace();
    h.rig.call(1, {});
    // No BIOS mode 7 set follows, so the driver loads the text timings itself.
    const Lines want = joined({{"out 0x3B8 0x02"},
                               crt_load(kTextTimings),
                               {"out 0x3B8 0x29", "out 0x3B9 0x00", "bios 00h set_mode 3", "bios 05h select_page 1",
                                "bios 02h set_cursor page 1 row 0 column 0", "dos 49h free 0x9BFF -> ok"}});
    EXPECT_EQ(h.trace(), want);
    for (int i = 0; i < 0x1000; i += 2) {
      ASSERT_EQ(h.rig.fb()[i], 0x20);
      ASSERT_EQ(h.rig.fb()[i + 1], 0x07);
    }
    EXPECT_EQ(h.rig.fb()[0x1000], 0);
  }
}

TEST(Opening, CloseWhenNotOpenOnlyFreesTheBlocks) {
  Host h;
  h.alloc(10);
  h.trace();
  h.rig.call(1, {});
  const Lines t = h.trace();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].rfind("dos 49h free", 0), 0u);
  EXPECT_EQ(t[1].rfind("dos 49h free", 0), 0u);
  EXPECT_EQ(h.rig.d().state.zoom_table, 0);
  EXPECT_EQ(h.rig.d().work_buffer, 0);
}

TEST(Opening, AllocBuffersKeepsTheFirstTable) {
  Host h;
  h.alloc(2);
  const std::uint16_t table = h.rig.d().state.zoom_table;
  h.trace();
  h.alloc(20);
  EXPECT_TRUE(h.trace().empty());
  EXPECT_EQ(h.rig.d().state.zoom_table, table);
  h.rig.call(3, {});
  EXPECT_EQ(h.rig.d().state.zoom_table, 0);
  EXPECT_EQ(h.rig.d().work_buffer, 0);
  EXPECT_TRUE(h.rig.pc().dos().chain_intact());
}

TEST(Opening, RefusedWorkBufferReportsDosCodeAndLeavesNothingAllocated) {
  for (int f : {0x401, 0x100, 0}) {
    const auto free = static_cast<std::uint16_t>(f);
    Host h(with_free(free));
    h.rig.memory().write16(h.segment_word, 0x1111);
    h.open(1);
    SCOPED_TRACE(free);
    EXPECT_EQ(h.status_byte(), 8);
    EXPECT_EQ(h.segment(), 0x1111);  // not written
    EXPECT_EQ(h.rig.d().work_buffer, 0);
    EXPECT_EQ(h.rig.d().graphics_open, 0xFF);
    EXPECT_EQ(h.rig.pc().port_value(0x3B8), 0x02);  // display left disabled
    EXPECT_EQ(h.rig.pc().dos().largest_free(), free);
    EXPECT_TRUE(h.rig.pc().dos().chain_intact());
  }
  Host h(with_free(0x402));
  h.open(1);
  EXPECT_EQ(h.status_byte(), 0);
  EXPECT_NE(h.rig.d().work_buffer, 0);
}

// A second open that could not obtain a block it lacked reported status 0, so the host
// took a missing work buffer (or zoom table) for one it had.
TEST(Opening, SecondOpenReportsABlockItCouldNotObtain) {
  {
    Host h(with_free(0x402));
    h.open(1);
    h.rig.call(3, {});  // free_buffers: the table of the next open takes part of the room
    h.open(2);
    EXPECT_EQ(h.status_byte(), 8);
    EXPECT_EQ(h.rig.call(4, {}).segment, 0);
    EXPECT_NE(h.rig.d().state.zoom_table, 0);
  }
  {
    Host h(with_free(0x402));
    h.open(1);
    h.open(2);  // the work buffer stays, the table does not fit
    EXPECT_EQ(h.status_byte(), 8);
    EXPECT_EQ(h.rig.d().state.zoom_table, 0);
    h.open(1);  // no table needed at zoom 1
    EXPECT_EQ(h.status_byte(), 0);
  }
}

TEST(Opening, RefusedZoomTableReportsEightThenOpenReportsTheWorkBuffer) {
  Host h(with_free(0x800));
  driver::set_xor_mode(h.rig.d());
  h.alloc(45);  // 4051 paragraphs do not fit; the work buffer would
  EXPECT_EQ(h.status_byte(), 8);
  EXPECT_EQ(h.rig.d().write_mode, raster::WriteMode::Xor);  // untouched on this failure
  EXPECT_EQ(h.rig.d().work_buffer, 0);
  h.open(45);
  EXPECT_EQ(h.status_byte(), 0);
  EXPECT_EQ(h.rig.d().state.zoom_table, 0);
  EXPECT_NE(h.rig.d().work_buffer, 0);
}

}  // namespace
}  // namespace doz
