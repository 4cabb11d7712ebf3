// The first difference of two copies of display memory, as text.
#include "support/display_difference.h"

#include <cstdio>
#include <vector>

#include "raster/frame_buffer.h"

namespace doz::testing {

namespace {

// The region with its top-left pixel at (column, row) as rows of '#' and '.'.
std::vector<std::string> region(const std::uint8_t* fb, int column, int row, int width, int height) {
  // Rows come out top to bottom, each exactly `width` characters, so two regions cut at the same
  // place can be set side by side.
  std::vector<std::string> rows;
  for (int y = row; y < row + height; ++y) {
    std::string r;
    for (int x = column; x < column + width; ++x) {
      // The bounds are tested before the byte is read, so a region may hang over an edge: pixels
      // outside the 720 by 352 picture come out as '.'. Bit 7 is the leftmost pixel: x = 10 reads
      // byte 1 of the row with mask 0x20.
      const bool set = x >= 0 && x < 720 && y >= 0 && y < 352 &&
                       (fb[raster::RowTable[static_cast<std::size_t>(y)] + x / 8] & (0x80 >> (x & 7))) != 0;
      r += set ? '#' : '.';
    }
    rows.push_back(r);
  }
  return rows;
}

}  // namespace

std::string first_difference(const std::uint8_t* fb_a, const std::uint8_t* fb_b, const std::string& name_a,
                             const std::string& name_b) {
  // The search goes by address, so a difference in row 4 (bank 0) is reported before one in row 1
  // (bank 1).
  for (std::uint32_t o = 0; o < raster::kDisplayBytes; ++o) {
    if (fb_a[o] == fb_b[o]) continue;
    const std::uint32_t bank = o / 0x2000, within = o % 0x2000;
    char head[96];
    std::snprintf(head, sizeof head, "display byte %04X: %s %02X, %s %02X", o, name_a.c_str(), fb_a[o],
                  name_b.c_str(), fb_b[o]);
    // Four banks of 88 rows make the 352 rows; the bytes left over in a bank belong to no pixel.
    if (within >= 88 * raster::kRowBytes) return std::string(head) + " (beyond the rows)";
    // With 90-byte rows, offset 0x205B is bank 1, byte 91 within it: row 1 * 4 + 1 = 5, columns 8
    // to 15.
    const int row = static_cast<int>((within / raster::kRowBytes) * 4 + bank);
    const int column = static_cast<int>(within % raster::kRowBytes) * 8;
    constexpr int kWidth = 40, kHeight = 9;
    // Puts the differing byte in the middle: 16 + 8 + 16 columns and 4 + 1 + 4 rows.
    const int left = column - 16, top = row - 4;
    const auto a = region(fb_a, left, top, kWidth, kHeight);
    const auto b = region(fb_b, left, top, kWidth, kHeight);
    std::string out = std::string(head) + ", first at row " + std::to_string(row) + ", columns " +
                      std::to_string(column) + "-" + std::to_string(column + 7) + "; the region from (" +
                      std::to_string(left) + ", " + std::to_string(top) + "):\n  " + name_a +
                      std::string(name_a.size() < kWidth + 3 ? kWidth + 3 - name_a.size() : 1, ' ') + name_b + "\n";
    for (int i = 0; i < kHeight; ++i) {
      const std::string& ra = a[static_cast<std::size_t>(i)];
      const std::string& rb = b[static_cast<std::size_t>(i)];
      out += "  " + ra + "   " + rb + (ra == rb ? "" : "   <") + "\n";
    }
    return out;
  }
  return {};
}

}  // namespace doz::testing
