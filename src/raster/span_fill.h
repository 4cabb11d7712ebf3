// The rectangle walk shared by the three RasterOps: per row a left edge mask, whole
// bytes, a right edge mask, rows reached by the additive bank step. Each combining step
// brings its own way of writing whole bytes. Screen pixels, no clipping: 0 <= x1 <= x2
// <= 719 and 0 <= y1 <= y2 <= 351.
#pragma once
#include <cstdint>
#include <cstring>

#include <doz/platform/display.h>
#include <doz/raster/write_mode.h>
#include "raster/frame_buffer.h"

namespace doz::raster {

// Whole bytes of a span: what each combining step does with `count` bytes of 0xFF.
template <class Op>
struct WholeBytes {
  static void write(platform::DisplayByte* p, std::uint16_t count) {
    for (std::uint16_t i = 0; i < count; ++i) Op::apply(p[i], 0xFF);
  }
};
// Rows of a few bytes are stored in line: a call of memset costs more than they do.
inline constexpr std::uint16_t kShortRun = 8;  // [bytes]
template <>
struct WholeBytes<OrOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) {
    if (count >= kShortRun) {
      std::memset(p, 0xFF, count);
      return;
    }
    for (std::uint16_t i = 0; i < count; ++i) p[i] = 0xFF;
  }
};
template <>
struct WholeBytes<XorOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) { platform::invert_display(p, count); }
};
template <>
struct WholeBytes<ClearOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) {
    if (count >= kShortRun) {
      std::memset(p, 0x00, count);
      return;
    }
    for (std::uint16_t i = 0; i < count; ++i) p[i] = 0x00;
  }
};

template <class Op>
void fill_column(platform::DisplayByte* fb, std::int16_t x, std::int16_t y1, std::int16_t y2) {
  std::uint16_t offset = byte_address(x, y1);
  const std::uint8_t mask = BitMasks[x & 7];
  for (int n = y2 - y1 + 1; n > 0; --n) {
    Op::apply(fb[offset], mask);
    offset = next_row(offset);
  }
}

template <class Op>
void fill_rows(platform::DisplayByte* fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (x1 == x2) {
    fill_column<Op>(fb, x1, y1, y2);
    return;
  }
  const int b = x1 & 7;
  const int n = x2 - x1;
  std::uint16_t offset = byte_address(x1, y1);
  for (int rows = y2 - y1 + 1; rows > 0; --rows) {
    platform::DisplayByte* p = fb + offset;
    int c = n;
    if (b != 0) {
      if (b + n <= 7) {
        Op::apply(*p, static_cast<std::uint8_t>(LeftEdgeMasks[b] & RightEdgeMasks[b + n]));
        offset = next_row(offset);
        continue;
      }
      Op::apply(*p++, LeftEdgeMasks[b]);
      c = x2 - ((x1 & ~7) + 8);
    }
    const auto whole = static_cast<std::uint16_t>(c >> 3);
    WholeBytes<Op>::write(p, whole);
    Op::apply(p[whole], RightEdgeMasks[c & 7]);
    offset = next_row(offset);
  }
}

// Cuts a screen rectangle to columns 0-719 and rows 0-351; false when nothing is left
// or the rectangle is reversed.
inline bool clip_to_screen(std::int16_t& x1, std::int16_t& y1, std::int16_t& x2, std::int16_t& y2) {
  if (x1 > x2 || y1 > y2) return false;
  if (x2 < 0 || y2 < 0 || x1 > kLastColumn || y1 > 351) return false;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > kLastColumn) x2 = kLastColumn;
  if (y2 > 351) y2 = 351;
  return true;
}

}  // namespace doz::raster
