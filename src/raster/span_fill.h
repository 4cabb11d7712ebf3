// The rectangle walk shared by the three RasterOps and the world rectangles: per row a
// left edge mask, whole bytes, a right edge mask, rows reached by the additive bank step;
// rows of the whole screen width as one run per bank. Each combining step brings its own
// way of writing whole bytes. Screen pixels, no clipping (but clip_to_screen and
// fill_cut_to_screen): 0 <= x1 <= x2 <= 719 and 0 <= y1 <= y2 <= 351.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <doz/data/driver.h>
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

// On the host, count (below 16) bytes of `value` from p as two stores of the widest
// size that fits, which overlap in the middle: no byte outside the run is written.
// (A template, so that the image's build leaves it out; it keeps its byte loop.)
template <class Byte>
[[gnu::always_inline]] inline void fill_short(Byte* p, std::uint16_t count, std::uint8_t value) {
  if constexpr (platform::kRoomForFastPaths) {
    auto two = [p, count](auto word) __attribute__((always_inline)) {
      std::memcpy(p, &word, sizeof word);
      std::memcpy(p + count - sizeof word, &word, sizeof word);
    };
    const std::uint64_t all = 0x0101010101010101u * value;
    if (count >= 8) two(all);
    else if (count >= 4) two(static_cast<std::uint32_t>(all));
    else if (count >= 2) two(static_cast<std::uint16_t>(all));
    else if (count == 1) p[0] = value;
  } else {
    for (std::uint16_t i = 0; i < count; ++i) p[i] = value;
  }
}

template <>
struct WholeBytes<OrOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) {
    if (count >= (platform::kRoomForFastPaths ? 2 * kShortRun : kShortRun)) {
      std::memset(p, 0xFF, count);
      return;
    }
    fill_short(p, count, 0xFF);
  }
};
template <>
struct WholeBytes<XorOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) { platform::invert_display(p, count); }
};
template <>
struct WholeBytes<ClearOp> {
  static void write(platform::DisplayByte* p, std::uint16_t count) {
    if (count >= (platform::kRoomForFastPaths ? 2 * kShortRun : kShortRun)) {
      std::memset(p, 0x00, count);
      return;
    }
    fill_short(p, count, 0x00);
  }
};

// On the host a span of 2 to 16 bytes from p under OR: its end bytes combined first,
// then the span's bytes set by two overlapping stores of the widest size that fits, then
// the end bytes stored. Spans of one size class take one path whatever their alignment,
// and no byte outside the span is written. False, with nothing written, for a longer
// span and in the image (a template, so that the image's build leaves the host's form
// out).
template <class Byte>
[[gnu::always_inline]] inline bool or_short_span(Byte* p, std::uint16_t total, std::uint8_t left, std::uint8_t right) {
  if constexpr (platform::kRoomForFastPaths) {
    if (total > 16) return false;
    const auto l = static_cast<std::uint8_t>(p[0] | left);
    const auto r = static_cast<std::uint8_t>(p[total - 1] | right);
    if (total >= 8) {
      const std::uint64_t ones = ~std::uint64_t{0};
      std::memcpy(p, &ones, 8);
      std::memcpy(p + total - 8, &ones, 8);
    } else if (total >= 4) {
      const std::uint32_t ones = ~std::uint32_t{0};
      std::memcpy(p, &ones, 4);
      std::memcpy(p + total - 4, &ones, 4);
    } else if (total == 3) {
      p[1] = 0xFF;
    }
    p[0] = l;
    p[total - 1] = r;
    return true;
  } else {
    (void)p, (void)total, (void)left, (void)right;
    return false;
  }
}

// One row's span, columns x1 <= x2, in the row whose first byte is `row`: the bytes
// fill_rows writes in each row, reached from the span's first and last byte. A span in
// one byte gets both edge masks at once; otherwise the first byte gets its left edge
// mask (0xFF when the span starts on a byte, the same as a whole byte), the bytes
// between are whole and the last byte gets its right edge mask.
template <class Op>
[[gnu::always_inline]] inline void fill_span(platform::DisplayByte* row, std::int16_t x1, std::int16_t x2) {
  const auto first = static_cast<std::uint16_t>(static_cast<std::uint16_t>(x1) >> 3);
  const auto last = static_cast<std::uint16_t>(static_cast<std::uint16_t>(x2) >> 3);
  const std::uint8_t left = LeftEdgeMasks[x1 & 7], right = RightEdgeMasks[x2 & 7];
  if (first == last) {
    Op::apply(row[first], static_cast<std::uint8_t>(left & right));
    return;
  }
  if constexpr (std::is_same_v<Op, OrOp>) {
    if (or_short_span(row + first, static_cast<std::uint16_t>(last - first + 1), left, right)) return;
  }
  Op::apply(row[first], left);
  WholeBytes<Op>::write(row + first + 1, static_cast<std::uint16_t>(last - first - 1));
  Op::apply(row[last], right);
}


// Rows of the whole screen width lie one after another within their bank, so such a
// rectangle is at most four runs of whole bytes, one per bank, each written at once.
template <class Op>
void fill_whole_rows(platform::DisplayByte* fb, std::int16_t y1, std::int16_t y2) {
  for (std::int16_t y = y1; y <= y2 && y < y1 + 4; ++y) {
    const auto rows = static_cast<std::uint16_t>(((y2 - y) >> 2) + 1);
    WholeBytes<Op>::write(fb + RowTable[static_cast<std::uint16_t>(y)], static_cast<std::uint16_t>(rows * kRowBytes));
  }
}

// Rows y1 to y2 of columns x1 < x2 (a single column is fill_screen_rect's, below).
template <class Op>
void fill_rows(platform::DisplayByte* fb, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  if (x1 == 0 && x2 == kLastColumn) {
    fill_whole_rows<Op>(fb, y1, y2);
    return;
  }
  std::uint16_t offset = RowTable[static_cast<std::uint16_t>(y1)];
  for (int rows = y2 - y1 + 1; rows > 0; --rows) {
    fill_span<Op>(fb + offset, x1, x2);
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

// A screen rectangle on the screen, x1 <= x2 and y1 <= y2: one column, one row's span or
// the rows of fill_rows. One routine per combining step, shared by the screen and the
// world rectangles (the real image's code part has little room).
template <class Op>
[[gnu::noinline]] void fill_screen_rect(platform::DisplayByte* fb, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                             std::int16_t y2) {
  if (x1 == x2) {
    std::uint16_t offset = byte_address(x1, y1);
    const std::uint8_t mask = BitMasks[x1 & 7];
    for (int n = y2 - y1 + 1; n > 0; --n) {
      Op::apply(fb[offset], mask);
      offset = next_row(offset);
    }
    return;
  }
  if (y1 == y2) {
    fill_span<Op>(fb + RowTable[static_cast<std::uint16_t>(y1)], x1, x2);
    return;
  }
  fill_rows<Op>(fb, x1, y1, x2, y2);
}

// The rare case out of line: a mapped rectangle that reaches off the screen is cut to it.
template <class Op>
[[gnu::noinline]] void fill_cut_to_screen(platform::DisplayByte* fb, std::int16_t x1, std::int16_t y1,
                                          std::int16_t x2, std::int16_t y2) {
  if (clip_to_screen(x1, y1, x2, y2)) fill_screen_rect<Op>(fb, x1, y1, x2, y2);
}

// Both on the driver's display, for the layers above, which do not name it.
template <class Op>
[[gnu::always_inline]] inline void fill_screen_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                                    std::int16_t y2) {
  fill_screen_rect<Op>(d.fb, x1, y1, x2, y2);
}
template <class Op>
[[gnu::always_inline]] inline void fill_cut_to_screen(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                                      std::int16_t y2) {
  fill_cut_to_screen<Op>(d.fb, x1, y1, x2, y2);
}

}  // namespace doz::raster
