// The screen comparison every picture test relies on: it finds the first differing
// pixel in reading order (not in the banks' memory order), shows both screens there as
// pictures, and does not miss a byte that no row reaches.
#include "support/screen_difference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/frame_buffer.h"
#include "support/picture.h"

namespace doz {
namespace {

using Screen = std::vector<std::uint8_t>;

void set(Screen& s, int column, int row) {
  s[raster::RowTable[static_cast<std::size_t>(row)] + column / 8] |= static_cast<std::uint8_t>(0x80 >> (column & 7));
}

TEST(ScreenDifference, EqualScreensHaveNone) {
  Screen a(0x8000, 0x5A);
  EXPECT_EQ(testing::screen_difference(a.data(), a.data()), "");
  EXPECT_TRUE(testing::same_screen(a, a));
}

// Row 4 lies in the first bank, before row 1 (the second bank's first) in memory order:
// the first difference shown is row 1's, the one a reader meets first.
TEST(ScreenDifference, ShowsTheFirstDifferingRowsOfBothAsPictures) {
  Screen want(0x8000, 0), got(0x8000, 0);
  for (int x = 20; x < 24; ++x) {
    set(want, x, 1);
    set(got, x, 1);
  }
  set(want, 22, 2);
  set(got, 25, 1);  // the first difference: column 25 of row 1
  set(got, 30, 4);
  const std::string d = testing::screen_difference(got.data(), want.data(), "got", "want");
  EXPECT_EQ(d,
            "3 pixels differ, the first at column 25, row 1 (display offset 0x2003); columns 8-47:\n"
            "           got                                       want                                      differing\n"
            "  row   0  ........................................  ........................................\n"
            "  row   1  ............####.#......................  ............####........................                   *\n"
            "  row   2  ........................................  ..............#.........................                *\n"
            "  row   3  ........................................  ........................................\n"
            "  row   4  ......................#.................  ........................................                        *\n"
            "  row   5  ........................................  ........................................\n"
            "  row   6  ........................................  ........................................\n"
            "  row   7  ........................................  ........................................\n"
            "  row   8  ........................................  ........................................\n"
            "  row   9  ........................................  ........................................");
  const auto result = testing::same_screen(got, want, "got", "want");
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("row   1  ............####.#"), std::string::npos);
}

// Near the right and bottom edges the region stays on the screen (rows 342-351, the
// last four in the bank tails).
TEST(ScreenDifference, KeepsTheRegionOnTheScreen) {
  Screen a(0x8000, 0), b(0x8000, 0);
  set(b, 719, 350);
  const std::string d = testing::screen_difference(a.data(), b.data());
  EXPECT_NE(d.find("the first at column 719, row 350"), std::string::npos) << d;
  EXPECT_NE(d.find("columns 680-719:"), std::string::npos) << d;
  EXPECT_NE(d.find("  row 342  "), std::string::npos) << d;
  EXPECT_NE(d.find("  row 350  ........................................  .......................................#"),
            std::string::npos)
      << d;
  EXPECT_NE(d.find("1 pixel differs"), std::string::npos) << d;
}

TEST(ScreenDifference, NamesAByteNoRowReaches) {
  Screen a(0x8000, 0), b(0x8000, 0);
  b[0x1FFF] = 0x01;  // the end of the first bank, beyond its 88 rows of 90 bytes
  EXPECT_EQ(testing::screen_difference(a.data(), b.data()),
            "display memory differs at offset 0x1FFF, in a bank tail outside every row: actual 0x00, expected 0x01");
}

}  // namespace
}  // namespace doz
