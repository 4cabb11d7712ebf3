// Picture comparison for tests.
#include "support/picture.h"

#include "raster/frame_buffer.h"
#include "support/screen_difference.h"

namespace doz::testing {

// The bounds are checked before pixel() is called, so the region may start at negative coordinates
// or run past 720 by 352; such pixels come out as '.'.
std::vector<std::string> picture_of(const std::uint8_t* fb, int column, int row, int width, int height) {
  std::vector<std::string> rows;
  for (int y = row; y < row + height; ++y) {
    std::string r;
    for (int x = column; x < column + width; ++x)
      r += (x >= 0 && x < 720 && y >= 0 && y < 352 && pixel(fb, x, y)) ? 'X' : '.';
    rows.push_back(r);
  }
  return rows;
}

::testing::AssertionResult picture_is(const std::uint8_t* fb, int column, int row,
                                      const std::vector<std::string>& expected) {
  // The first row sets the width. A later row of another length can never match and makes the
  // assertion fail. An empty expectation matches trivially.
  const int width = expected.empty() ? 0 : static_cast<int>(expected[0].size());
  std::vector<std::string> want;
  for (const auto& r : expected) {
    std::string n = r;
    // Both 'X' and '#' stand for a set pixel and any other character for a clear one, so pictures
    // drawn in either style can be given.
    for (char& c : n) c = (c == 'X' || c == '#') ? 'X' : '.';
    want.push_back(n);
  }
  const auto got = picture_of(fb, column, row, width, static_cast<int>(expected.size()));
  if (got == want) return ::testing::AssertionSuccess();
  auto out = ::testing::AssertionFailure();
  out << "at (" << column << ", " << row << ")\n  expected" << std::string(width > 6 ? width - 6 : 0, ' ')
      << "   actual\n";
  // Both lists have the same number of rows here, as the picture was cut to the size of
  // `expected`.
  for (std::size_t i = 0; i < want.size(); ++i)
    out << "  " << want[i] << "   " << got[i] << (want[i] == got[i] ? "" : "   <") << "\n";
  return out;
}

// Counts 348 rows of 90 bytes; the rows from 348 on, which picture_of can still show, are left
// out.
int set_pixel_count(const std::uint8_t* fb) {
  int n = 0;
  for (int y = 0; y < 348; ++y)
    for (int b = 0; b < 90; ++b) n += __builtin_popcount(fb[raster::RowTable[y] + b]);
  return n;
}

::testing::AssertionResult same_screen(const std::uint8_t* actual, const std::uint8_t* expected,
                                       std::string_view actual_name, std::string_view expected_name) {
  const std::string d = screen_difference(actual, expected, actual_name, expected_name);
  if (d.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the screens differ: " << d;
}

::testing::AssertionResult same_screen(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected,
                                       std::string_view actual_name, std::string_view expected_name) {
  // The sizes are checked first because the pointer overload below has no way to know them.
  if (actual.size() != raster::kDisplayBytes || expected.size() != raster::kDisplayBytes)
    return ::testing::AssertionFailure() << "not two screens: " << actual.size() << " and " << expected.size()
                                         << " bytes";
  return same_screen(actual.data(), expected.data(), actual_name, expected_name);
}

}  // namespace doz::testing
