// The memory-limit anchors: one library call (or one plain loop) per row.
#include "support/memory_limits.h"

#include <cstring>

#include "raster/frame_buffer.h"

namespace doz::bench::limits {

using raster::RowTable;

std::uint32_t rect_bytes(int x1, int y1, int x2, int y2) {
  return static_cast<std::uint32_t>(((x2 >> 3) - (x1 >> 3) + 1) * (y2 - y1 + 1));
}

void memset_rows(std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t value) {
  const auto w = static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
  for (int y = y1; y <= y2; ++y) std::memset(fb + RowTable[y] + (x1 >> 3), value, w);
}

void xor_rows(std::uint8_t* fb, int x1, int y1, int x2, int y2) {
  const int w = (x2 >> 3) - (x1 >> 3) + 1;
  for (int y = y1; y <= y2; ++y) {
    std::uint8_t* p = fb + RowTable[y] + (x1 >> 3);
    for (int i = 0; i < w; ++i) p[i] = static_cast<std::uint8_t>(p[i] ^ 0xFF);
  }
}

void memcpy_rows_out(const std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t* out) {
  const auto w = static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
  for (int y = y1; y <= y2; ++y, out += w) std::memcpy(out, fb + RowTable[y] + (x1 >> 3), w);
}

void memcpy_rows_in(std::uint8_t* fb, int x1, int y1, int x2, int y2, const std::uint8_t* in) {
  const auto w = static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
  for (int y = y1; y <= y2; ++y, in += w) std::memcpy(fb + RowTable[y] + (x1 >> 3), in, w);
}

}  // namespace doz::bench::limits
