// The adapter as the monitor sees it: the picture scanned from display memory by the
// registers the driver leaves, for the driver's own mode switch and for wrong ones.
#include <gtest/gtest.h>

#include <cstring>

#include <doz/host/picture.h>
#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/platform/adapter.h>
#include "host/demo_script.h"
#include "support/rig.h"

namespace doz {
namespace {

using platform::ScannedPicture;

bool all_dark(const ScannedPicture& p) {
  for (std::uint8_t b : p.rows)
    if (b != 0) return false;
  return true;
}

void load_crt(platform::Pc& pc, const std::vector<int>& values) {
  for (std::size_t r = 0; r < values.size(); ++r) {
    pc.port_out(0x3B4, static_cast<std::uint8_t>(r));
    pc.port_out(0x3B5, static_cast<std::uint8_t>(values[r]));
  }
}

TEST(Adapter, AfterOpeningTheMonitorShowsTheDemonstrationAsTheScreenHoldsIt) {
  testing::Rig rig(testing::closed());
  std::vector<host::Statement> statements;
  ASSERT_FALSE(host::parse_script(host::demo_script(), statements));
  std::vector<std::string> lines;
  for (const auto& st : statements) host::run_statement(rig.session(), st, lines, nullptr);
  const ScannedPicture seen = rig.pc().scanned_picture();
  EXPECT_EQ(seen.width, 720);
  EXPECT_EQ(seen.height, 348);
  EXPECT_EQ(seen.rows, host::screen_rows(rig.fb()));
  EXPECT_FALSE(all_dark(seen));
}

// Graphics mode with the text timings still in the controller (what switching the
// mode-control port alone leaves): 80 columns of 16 pixels, 25 rows of 14 scan lines,
// scan line n of a row read from bank n AND 3.
TEST(Adapter, TextTimingsInGraphicsModeScanTheWrongGeometry) {
  testing::Rig rig;
  load_crt(rig.pc(), {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C});
  rig.fb()[0x2000 + 160 + 3] = 0xF0;  // bank 1, character row 1 (160 bytes on), byte 3
  const ScannedPicture seen = rig.pc().scanned_picture();
  ASSERT_EQ(seen.width, 1280);
  ASSERT_EQ(seen.height, 350);
  int lit = 0;
  for (int y = 0; y < seen.height; ++y)
    for (int x = 0; x < seen.width; ++x) lit += seen.lit(x, y);
  EXPECT_EQ(lit, 4 * 4);  // scan lines 1, 5, 9 and 13 of character row 1 read bank 1
  for (int line : {1, 5, 9, 13}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(seen.lit(24, 14 + line));
    EXPECT_TRUE(seen.lit(27, 14 + line));
    EXPECT_FALSE(seen.lit(28, 14 + line));
  }
}

TEST(Adapter, DisabledDisplayAndTextModeAreDark) {
  struct Case {
    const char* what;
    int free_paragraphs;  // -1: plenty
    bool close;
    int width, height;
  };
  for (const Case c : {Case{"work buffer refused: display left off", 0x100, false, 720, 348},
                       Case{"closed to mode 7", -1, true, 720, 350}}) {
    SCOPED_TRACE(c.what);
    testing::RigOptions o = testing::closed();
    if (c.free_paragraphs >= 0) o.session.dos_memory = static_cast<std::uint16_t>(c.free_paragraphs);
    testing::Rig rig(o);
    const platform::Far answers = rig.reserve(4);
    rig.call(0, {answers.offset, answers.segment, 1, static_cast<std::uint16_t>(answers.offset + 2), answers.segment});
    std::memset(rig.fb(), 0xFF, 0x8000);
    if (c.close) rig.call(1, {});
    const ScannedPicture seen = rig.pc().scanned_picture();
    EXPECT_EQ(seen.width, c.width);
    EXPECT_EQ(seen.height, c.height);
    EXPECT_TRUE(all_dark(seen));
  }
}

}  // namespace
}  // namespace doz
