// The memory-limit anchors: one library call (or one plain loop) per row, or per bank
// run for rectangles of whole rows.
#include "support/memory_limits.h"

#include <cstring>

#include "raster/frame_buffer.h"

namespace doz::bench::limits {

using raster::RowTable;

// Whole bytes are counted, so a partly covered edge byte counts in full: columns 3 to 66 span
// bytes 0 to 8, nine bytes, and rows 20 to 83 make 64 rows, 576 bytes in all. The corners must be
// ordered, since the differences are taken as they stand.
std::uint32_t rect_bytes(int x1, int y1, int x2, int y2) {
  return static_cast<std::uint32_t>(((x2 >> 3) - (x1 >> 3) + 1) * (y2 - y1 + 1));
}

void memset_rows(std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t value) {
  const auto w = static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
  // Each row needs its own call because the next row does not follow it in memory. The edge bytes
  // are written whole, so pixels beside the rectangle that share them change too.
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
  // The output advances by w a row, leaving no gaps, so it must hold rect_bytes of the same
  // rectangle; memcpy_rows_in reads that layout back.
  for (int y = y1; y <= y2; ++y, out += w) std::memcpy(out, fb + RowTable[y] + (x1 >> 3), w);
}

void memcpy_rows_in(std::uint8_t* fb, int x1, int y1, int x2, int y2, const std::uint8_t* in) {
  const auto w = static_cast<std::size_t>((x2 >> 3) - (x1 >> 3) + 1);
  for (int y = y1; y <= y2; ++y, in += w) std::memcpy(fb + RowTable[y] + (x1 >> 3), in, w);
}

namespace {

// Calls run(offset, bytes) for each bank's run of the whole rows y1 to y2.
template <class Run>
void for_each_bank_run(int y1, int y2, Run run) {
  // Each of the first four rows starts a run, and every fourth row after it continues that run.
  // The test against y2 drops the runs a shorter range lacks.
  for (int y = y1; y <= y2 && y < y1 + 4; ++y) {
    // Rows 5 to 10 give two rows from 5 (5 and 9), two from 6 (6 and 10), and one each from 7 and
    // 8: six in all.
    const int rows = (y2 - y) / 4 + 1;
    run(RowTable[y], static_cast<std::size_t>(rows) * raster::kRowBytes);
  }
}

}  // namespace

void memset_banks(std::uint8_t* fb, int y1, int y2, std::uint8_t value) {
  for_each_bank_run(y1, y2, [&](std::size_t offset, std::size_t bytes) { std::memset(fb + offset, value, bytes); });
}

void xor_banks(std::uint8_t* fb, int y1, int y2) {
  // Sixteen-byte vectors, four a step: the compiler's widest plain form for this target.
  using Wide = std::uint64_t __attribute__((vector_size(16)));
  for_each_bank_run(y1, y2, [&](std::size_t offset, std::size_t bytes) {
    std::uint8_t* p = fb + offset;
    std::size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
      // The vectors are loaded and stored through memcpy because a run may start at an address
      // that is not a multiple of 16.
      Wide a, b, c, e;
      std::memcpy(&a, p + i, sizeof a);
      std::memcpy(&b, p + i + 16, sizeof b);
      std::memcpy(&c, p + i + 32, sizeof c);
      std::memcpy(&e, p + i + 48, sizeof e);
      a = ~a;
      b = ~b;
      c = ~c;
      e = ~e;
      std::memcpy(p + i, &a, sizeof a);
      std::memcpy(p + i + 16, &b, sizeof b);
      std::memcpy(p + i + 32, &c, sizeof c);
      std::memcpy(p + i + 48, &e, sizeof e);
    }
    // Inverts the tail shorter than 64 bytes: a run of 180 bytes takes two wide steps and leaves
    // 52 for this loop.
    for (; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
  });
}

void memcpy_banks_out(const std::uint8_t* fb, int y1, int y2, std::uint8_t* out) {
  // The pointer is captured by reference so that each run lands behind the one before. The bytes
  // come out in run order, not row order, so memcpy_banks_in must be given the same y1 and y2 to
  // restore them.
  for_each_bank_run(y1, y2, [&](std::size_t offset, std::size_t bytes) {
    std::memcpy(out, fb + offset, bytes);
    out += bytes;
  });
}

void memcpy_banks_in(std::uint8_t* fb, int y1, int y2, const std::uint8_t* in) {
  for_each_bank_run(y1, y2, [&](std::size_t offset, std::size_t bytes) {
    std::memcpy(fb + offset, in, bytes);
    in += bytes;
  });
}

}  // namespace doz::bench::limits
