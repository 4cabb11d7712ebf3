// The first differing region of two screens, as text.
#include "support/screen_difference.h"

#include <algorithm>
#include <cstdio>

#include "raster/frame_buffer.h"

namespace doz::testing {

// The leftmost of a byte's eight pixels is its top bit: column 25 is byte 3, mask 0x40. Nothing is
// range-checked, so callers must keep column and row on the screen.
bool pixel(const std::uint8_t* fb, int column, int row) {
  return (fb[raster::RowTable[row] + column / 8] & (0x80 >> (column & 7))) != 0;
}

namespace {

constexpr int kRows = 352;  // rows 348-351 lie in the bank tails, as the row table has them
constexpr int kShownColumns = 40;
constexpr int kShownRows = 10;

// `digits` is a minimum width; even eight digits with the prefix and terminator take 11 of the 12
// chars.
std::string hex(unsigned v, int digits) {
  char s[12];
  std::snprintf(s, sizeof s, "0x%0*X", digits, v);
  return s;
}

std::string padded(std::string_view s, std::size_t width) {
  std::string r(s);
  if (r.size() < width) r.append(width - r.size(), ' ');
  return r;
}

}  // namespace

std::string screen_difference(const std::uint8_t* actual, const std::uint8_t* expected, std::string_view actual_name,
                              std::string_view expected_name) {
  // The first difference in reading order, and how many pixels differ in all.
  int first_row = -1, first_column = -1, pixels = 0;
  // Going through the row table, not straight through memory, makes the first change found the
  // first in reading order, since the banks interleave the rows.
  for (int y = 0; y < kRows; ++y)
    for (int b = 0; b < raster::kRowBytes; ++b) {
      const std::uint16_t at = static_cast<std::uint16_t>(raster::RowTable[y] + b);
      const unsigned change = actual[at] ^ expected[at];
      if (change == 0) continue;
      pixels += __builtin_popcount(change);
      if (first_row < 0) {
        first_row = y;
        // The builtin counts over 32 bits, so 24 is taken off for the empty upper bytes: change
        // 0x40 in byte 3 gives 24 + 25 - 24 = column 25.
        first_column = 8 * b + __builtin_clz(change) - 24;
      }
    }
  // No row differs, so only bytes outside the rows can; a plain scan of the whole memory finds
  // them.
  if (first_row < 0) {
    for (unsigned at = 0; at < raster::kDisplayBytes; ++at)
      if (actual[at] != expected[at])
        return "display memory differs at offset " + hex(at, 4) + ", in a bank tail outside every row: " +
               std::string(actual_name) + " " + hex(actual[at], 2) + ", " + std::string(expected_name) + " " +
               hex(expected[at], 2);
    return {};
  }
  // Starts on a byte boundary two bytes to the left: column 25 gives 8, while 719 gives 696,
  // clamped to 680 so that 40 columns still fit.
  const int x0 = std::clamp(first_column / 8 * 8 - 16, 0, 720 - kShownColumns);
  const int y0 = std::clamp(first_row - 3, 0, kRows - kShownRows);
  std::string out = std::to_string(pixels) + (pixels == 1 ? " pixel differs" : " pixels differ") + ", the first at column " +
                    std::to_string(first_column) + ", row " + std::to_string(first_row) + " (display offset " +
                    hex(raster::byte_address(static_cast<std::int16_t>(first_column), static_cast<std::int16_t>(first_row)), 4) +
                    "); columns " + std::to_string(x0) + "-" + std::to_string(x0 + kShownColumns - 1) + ":\n";
  // Eleven spaces match the width of the row label below, and the extra 2 the gap between
  // pictures.
  out += "           " + padded(actual_name, kShownColumns + 2) + padded(expected_name, kShownColumns + 2) + "differing\n";
  for (int y = y0; y < y0 + kShownRows; ++y) {
    std::string a, e, d;
    for (int x = x0; x < x0 + kShownColumns; ++x) {
      const bool pa = pixel(actual, x, y), pe = pixel(expected, x, y);
      a += pa ? '#' : '.';
      e += pe ? '#' : '.';
      d += pa != pe ? '*' : ' ';
    }
    char label[16];
    std::snprintf(label, sizeof label, "  row %3d  ", y);
    // The row label keeps the line from being trimmed to nothing, so back() always has a
    // character.
    std::string line = label + a + "  " + e + "  " + d;
    while (line.back() == ' ') line.pop_back();
    out += line;
    if (y + 1 < y0 + kShownRows) out += '\n';
  }
  return out;
}

}  // namespace doz::testing
