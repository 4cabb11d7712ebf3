// The blitter: the one place that turns screen pixels into display offsets, banks, masks
// and writes. Lines, curves, text and the cursor hand it pixels, runs, rows and blocks
// in screen coordinates under a combining step (OrOp, XorOp, ClearOp); everything here
// is in line, so a shape's loop compiles as if it wrote the bytes itself.
// Every call's contract: screen pixels, no clipping, unless the call says otherwise.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include <doz/data/driver.h>
#include <doz/platform/display.h>
#include <doz/platform/far.h>
#include <doz/platform/memory.h>
#include <doz/raster/write_mode.h>
#include "raster/frame_buffer.h"
#include "raster/span_fill.h"

namespace doz::raster {

// Host only. Eight display bytes from `p` combined under Op with the top-first bits of
// `mask`: bit 63 is the first byte's first column.
template <class Op, class Byte>
[[gnu::always_inline]] inline void combine_word(Byte* p, std::uint64_t mask) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the word's first byte is its lowest");
  const std::uint64_t m = __builtin_bswap64(mask);
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  if constexpr (std::is_same_v<Op, OrOp>) w |= m;
  else if constexpr (std::is_same_v<Op, XorOp>) w ^= m;
  else w &= ~m;
  std::memcpy(p, &w, 8);
}

// One pixel row of the display, looked up once: pixels and spans of that row.
template <class Op>
class Row {
 public:
  [[gnu::always_inline]] Row(platform::DisplayByte* start) : start_(start) {}
  // 0 <= column <= 719.
  [[gnu::always_inline]] void pixel(std::int32_t column) const {
    Op::apply(start_[static_cast<std::uint32_t>(column) >> 3], BitMasks[static_cast<std::uint32_t>(column) & 7]);
  }
  // 0 <= x1 <= x2 <= 719.
  [[gnu::always_inline]] void span(std::int32_t x1, std::int32_t x2) const {
    fill_span<Op>(start_, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(x2));
  }
  // A short span as one read-modify-write from the byte of its first column x1, on the
  // host: its n + 1 pixels as word_run(n) gives them, worked out once for the spans of
  // one length. 0 <= x1 <= 719, x1 + n <= 719 and (x1 & 7) + n <= 31. The word's bytes
  // past the span's last byte are written back as they were (see short_span).
  [[gnu::always_inline]] static std::uint32_t word_run(std::int32_t n) {
    return ~std::uint32_t{0} << (31 - static_cast<unsigned>(n));
  }
  [[gnu::always_inline]] void word_span(std::int32_t x1, std::uint32_t run) const {
    word(static_cast<std::uint32_t>(x1) >> 3, (std::uint64_t{run} << 32) >> (static_cast<unsigned>(x1) & 7u));
  }
  // A row mask: the runs of set bits of `bits` (not 0), bit 63 at column `left` and each
  // lower bit one column on, each run as one span; every set bit's column lies on the
  // screen. Most masks hold one run, which costs no loop.
  [[gnu::always_inline]] void runs(std::int32_t left, std::uint64_t bits) const {
    const int last = __builtin_ctzll(bits);
    const std::uint64_t low = bits >> last;
    if ((low & (low + 1)) == 0) {
      span(static_cast<std::int16_t>(left + __builtin_clzll(bits)), static_cast<std::int16_t>(left + 63 - last));
      return;
    }
    while (bits != 0) {
      const int a = __builtin_clzll(bits);
      const std::uint64_t rest = ~(bits << a);  // the run's bits clear, and those after it
      const int n = rest == 0 ? 64 : __builtin_clzll(rest);
      span(static_cast<std::int16_t>(left + a), static_cast<std::int16_t>(left + a + n - 1));
      bits = a + n >= 64 ? 0 : bits & (~std::uint64_t{0} >> (a + n));
    }
  }

  // Host only. Up to 64 pixels as the set bits of `bits` (not 0), bit 63 at column
  // `left` (any column) and each lower bit one column on, every set bit's column on the
  // screen: the eight display bytes from the first set bit's byte combined with the
  // bits at once as one 64-bit word (its bytes without set bits written back as they
  // were), and a ninth byte where the bits reach past them. Near the row's end, where
  // those bytes would pass the row's 90, the runs one by one.
  [[gnu::always_inline]] void bits(std::int32_t left, std::uint64_t bits) const {
    const int skip = __builtin_clzll(bits);  // the columns before the first set bit
    const std::int32_t first = left + skip;
    const auto byte = static_cast<std::uint32_t>(first) >> 3;
    if (byte > kRowBytes - 9u) {
      runs(left, bits);
      return;
    }
    // Bit 63 now at the byte's first column.
    const std::uint64_t aligned = bits << skip;
    const unsigned shift = static_cast<unsigned>(first) & 7u;
    combine_word<Op>(start_ + byte, aligned >> shift);
    const std::uint64_t spill = shift == 0 ? 0 : aligned << (64 - shift);
    if (spill != 0) Op::apply(start_[byte + 8], static_cast<std::uint8_t>(spill >> 56));
  }

  // Host only. Columns x1 to x2 (0 <= x1 <= x2 <= 719) as one word where they fit one:
  // the eight bytes from the span's first byte read, combined with the span's bits and
  // written back, the bytes beyond the span as they were. The word stays inside display
  // memory: from any byte of rows 0 to 351 the next 7 bytes lie in the same bank or its
  // tail. A wider span as span's bytes.
  [[gnu::always_inline]] void short_span(std::int32_t x1, std::int32_t x2) const {
    const auto byte = static_cast<std::uint32_t>(x1) >> 3;
    const auto reach = static_cast<std::uint32_t>(x2) - (byte << 3);  // from the byte's first column
    if (reach > 63) {
      span(x1, x2);
      return;
    }
    combine_word<Op>(start_ + byte, span_word(static_cast<unsigned>(x1) & 7u, reach));
  }

  // Host only. The eight bytes from byte `byte` of the row (byte <= 89) combined with
  // the top-first bits of `mask`: bit 63 is the byte's first column; bytes past the row
  // get no set bit and stay inside display memory (see short_span).
  [[gnu::always_inline]] void word(std::uint32_t byte, std::uint64_t mask) const { combine_word<Op>(start_ + byte, mask); }

  // The top-first bit mask of columns `from` to `to` (0 <= from <= to <= 63) of a word.
  [[gnu::always_inline]] static std::uint64_t span_word(unsigned from, unsigned to) {
    return (~std::uint64_t{0} >> from) & ~(~std::uint64_t{0} >> to >> 1);
  }

 private:
  platform::DisplayByte* start_;
};

// The words of ramp_pixels: for each column 0 to 719 its bit and, 8 bits up, its byte
// in the row; then for each row 0 to 351 its first byte's display offset, 8 bits up. A
// column's word plus a row's is the pixel's bit in the low byte (the byte register the
// write takes as it stands) and its display offset above it.
inline constexpr std::int32_t kLinePixelRows = kRowBytes * 8;  // where the rows' words start
inline constexpr auto LinePixelWords = [] {
  std::array<std::uint32_t, kLinePixelRows + kLastAddressableRow + 1> t{};
  for (std::uint32_t x = 0; x < kLinePixelRows; ++x) t[x] = BitMasks[x & 7] | (x >> 3) << 8;
  for (std::uint32_t y = 0; y <= kLastAddressableRow; ++y) t[kLinePixelRows + y] = std::uint32_t{RowTable[y]} << 8;
  return t;
}();

// A pixel that a line walk moves by one column or one row at a time, in either
// direction, so that the walk needs neither the row table nor the masks. A pen that
// runs along rows (kAlongRows, a shallow line) keeps its row's offset and reads the
// column's byte and bit at each pixel; one that runs down columns keeps a pointer to
// the column's byte in row 0 and its bit, and reads the row at each pixel. (A shallow
// pen that kept a pointer to its row ran at half the speed on the benchmark machine,
// with no more instructions.) On the host the column's byte and bit come from
// ColumnBitsTable; the real image has no room for that table in its data part and
// works them out from the column.
template <class Op, bool kAlongRows>
class Pen {
  static constexpr bool kColumnTable = platform::kRoomForFastPaths;

 public:
  // 0 <= column <= 719, 0 <= row <= 351, and so for every place the pen is moved to.
  [[gnu::always_inline]] Pen(platform::DisplayByte* fb, std::int32_t column, std::int32_t row)
      : fb_(fb), row_(&RowTable[static_cast<std::uint32_t>(row)]) {
    if constexpr (kColumnTable) {
      column_ = &ColumnBitsTable[static_cast<std::uint32_t>(column)];
    } else {
      x_ = static_cast<std::uint32_t>(column);
    }
    if constexpr (kAlongRows) {
      row_start_ = *row_;
    } else {
      base_ = fb_ + column_byte();
      mask_ = column_mask();
    }
  }
  // The pen's pixel, its bit ANDed with `keep` (a dash pattern's 0x00 leaves it alone).
  [[gnu::always_inline]] void plot(std::uint8_t keep = 0xFF) const {
    if constexpr (kAlongRows) {
      Op::apply(fb_[row_start_ + column_byte()], static_cast<std::uint8_t>(column_mask() & keep));
    } else {
      Op::apply(base_[*row_], static_cast<std::uint8_t>(mask_ & keep));
    }
  }
  // One column right (+1) or left (-1).
  [[gnu::always_inline]] void step_column(int step) {
    if constexpr (kColumnTable) {
      column_ += step;
    } else {
      x_ = static_cast<std::uint32_t>(static_cast<std::int32_t>(x_) + step);
    }
    if constexpr (!kAlongRows) {
      base_ = fb_ + column_byte();
      mask_ = column_mask();
    }
  }
  // One row down (+1) or up (-1).
  [[gnu::always_inline]] void step_row(int step) {
    row_ += step;
    if constexpr (kAlongRows) row_start_ = *row_;
  }

 private:
  [[gnu::always_inline]] unsigned column_byte() const {
    if constexpr (kColumnTable) return column_->byte;
    else return x_ >> 3;
  }
  [[gnu::always_inline]] std::uint8_t column_mask() const {
    if constexpr (kColumnTable) return column_->mask;
    else return BitMasks[x_ & 7];
  }

  platform::DisplayByte* fb_;
  const std::uint16_t* row_;
  const ColumnBits* column_ = nullptr;     // with the table: the column's entry
  std::uint32_t x_ = 0;                    // without it: the column
  unsigned row_start_ = 0;                 // kAlongRows: the row's first byte
  platform::DisplayByte* base_ = nullptr;  // otherwise: the column's byte in row 0
  std::uint8_t mask_ = 0;                  // and then the column's bit
};

// The rows about one row: at(k) is the row k rows below it (k < 0: above it), looked up
// from one place, for a walk that moves a row a step in both directions.
template <class Op>
class RowsAbout {
 public:
  [[gnu::always_inline]] RowsAbout(platform::DisplayByte* fb, std::int32_t row)
      : fb_(fb), rows_(&RowTable[static_cast<std::uint32_t>(row)]) {}
  // 0 <= row + k <= 351.
  [[gnu::always_inline]] Row<Op> at(std::int32_t k) const { return Row<Op>(fb_ + rows_[k]); }

 private:
  platform::DisplayByte* fb_;
  const std::uint16_t* rows_;
};

// The blitter for one combining step, bound to the driver's display memory.
template <class Op>
class Blitter {
 public:
  [[gnu::always_inline]] explicit Blitter(const Driver& d) : fb_(d.fb) {}

  // 0 <= column <= 719, 0 <= row <= 351.
  [[gnu::always_inline]] void pixel(std::int32_t column, std::int32_t row) const {
    Op::apply(fb_[byte_address(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row))],
              BitMasks[column & 7]);
  }

  // 0 <= row <= 351.
  [[gnu::always_inline]] Row<Op> row(std::int32_t row) const { return Row<Op>(fb_ + RowTable[static_cast<std::uint32_t>(row)]); }
  // The rows about `row` (0 <= row <= 351).
  [[gnu::always_inline]] RowsAbout<Op> rows_about(std::int32_t row) const { return RowsAbout<Op>(fb_, row); }

  // A pen at (column, row) for a shallow line (it moves a column every step) and for a
  // steep one (a row every step).
  [[gnu::always_inline]] Pen<Op, true> shallow_pen(std::int32_t column, std::int32_t row) const {
    return Pen<Op, true>(fb_, column, row);
  }
  [[gnu::always_inline]] Pen<Op, false> steep_pen(std::int32_t column, std::int32_t row) const {
    return Pen<Op, false>(fb_, column, row);
  }

  // The n + 1 pixels of a short line of any direction, with no branch but the loop's.
  // Pixel i's word is LinePixelWords[major + i * stride] + LinePixelWords[k(i)], k(i)
  // the top half of the 32.32 fixed-point value at + i * step (from the caller's
  // stepper): one of the two entries is a column's, the other a row's, and their sum
  // holds the pixel's byte and bit whichever is which, so that steep and shallow lines
  // run the same loop and which one a line is costs no branch. On the host only; every
  // pixel on the screen.
  [[gnu::always_inline]] void ramp_pixels(std::int32_t major, std::int32_t stride, std::int64_t at, std::int64_t step,
                                          std::int32_t n) const {
    platform::DisplayByte* const fb = fb_;
    const std::uint32_t* const words = LinePixelWords.data();
    const std::uint32_t* along = words + major;
    for (;;) {
      const std::uint32_t word = *along + words[at >> 32];
      Op::apply(fb[word >> 8], static_cast<std::uint8_t>(word));
      if (--n < 0) return;
      along += stride;
      at += step;
    }
  }

  // 0 <= x1 <= x2 <= 719, 0 <= y <= 351: left edge mask, whole bytes of 0xFF, right edge
  // mask, the whole bytes from the first end's byte on.
  void horizontal_run(int x1, int y, int x2) const {
    platform::DisplayByte* p = fb_ + byte_address(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y));
    const int b = x1 & 7;
    const int n = x2 - x1;
    int c = n;
    if (b != 0) {
      if (b + n <= 7) {
        Op::apply(*p, static_cast<std::uint8_t>(LeftEdgeMasks[b] & RightEdgeMasks[b + n]));
        return;
      }
      Op::apply(*p++, LeftEdgeMasks[b]);
      c = x2 - ((x1 & ~7) + 8);
    }
    const auto whole = static_cast<std::uint16_t>(c >> 3);
    WholeBytes<Op>::write(p, whole);
    Op::apply(p[whole], RightEdgeMasks[c & 7]);
  }

  // 0 <= x <= 719, 0 <= y1 <= y2 <= 351: one mask walked down the banks, one bank after
  // the other. The rows of one bank lie 90 bytes apart; rows next to each other lie
  // 8 KB apart, and writes that alternate between addresses a multiple of 4 KB apart
  // stall the processor on each other.
  [[gnu::noinline]] void vertical_run(int x, int y1, int y2) const {
    platform::DisplayByte* const fb = fb_;  // held apart: a byte written could be this blitter
    const std::uint8_t mask = BitMasks[x & 7];
    for (int bank = 0; bank < 4; ++bank) {
      const int y = y1 + ((bank - y1) & 3);  // the first row from y1 on in this bank
      if (y > y2) continue;
      std::uint16_t offset = byte_address(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      for (int n = ((y2 - y) >> 2) + 1; n > 0; --n) {
        Op::apply(fb[offset], mask);
        offset = static_cast<std::uint16_t>(offset + kRowBytes);
      }
    }
  }

  // Both ends on the screen, |x2 - x1| = |y2 - y1|: from the top end, one bank after
  // the other as for vertical runs; within a bank each row is 4 columns on.
  void diagonal_run(int x1, int y1, int x2, int y2) const {
    platform::DisplayByte* const fb = fb_;
    if (y2 < y1) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    const int step = x2 > x1 ? 1 : -1;
    for (int bank = 0; bank < 4; ++bank) {
      const int k = (bank - y1) & 3;  // rows from y1 to the first row in this bank
      const int y = y1 + k;
      if (y > y2) continue;
      int x = x1 + k * step;
      std::uint16_t row = RowTable[static_cast<std::uint16_t>(y)];
      if constexpr (platform::kRoomForFastPaths) {
        // Two rows of a bank apart the column has moved 8, one whole byte: the pixels
        // take two masks in turn, and the byte of the second lies d1 on from the
        // first's. Four pixels a round, each one write to a fixed mask.
        int n = ((y2 - y) >> 2) + 1;
        const int x_next = x + 4 * step;  // below 0 or above 719 only when n is 1
        const std::uint8_t m0 = BitMasks[static_cast<unsigned>(x) & 7];
        const std::uint8_t m1 = BitMasks[static_cast<unsigned>(x_next) & 7];
        const int d1 = kRowBytes + (x_next >> 3) - (x >> 3);
        const int pair = 2 * kRowBytes + step;
        platform::DisplayByte* p = fb + row + (x >> 3);
        for (; n >= 4; n -= 4) {
          Op::apply(p[0], m0);
          Op::apply(p[d1], m1);
          Op::apply(p[pair], m0);
          Op::apply(p[pair + d1], m1);
          p += 2 * pair;
        }
        if (n >= 2) {
          Op::apply(p[0], m0);
          Op::apply(p[d1], m1);
          p += pair;
          n -= 2;
        }
        if (n != 0) Op::apply(p[0], m0);
        continue;
      }
      for (int n = ((y2 - y) >> 2) + 1; n > 0; --n) {
        Op::apply(fb[row + (static_cast<unsigned>(x) >> 3)], BitMasks[x & 7]);
        row = static_cast<std::uint16_t>(row + kRowBytes);
        x += 4 * step;
      }
    }
  }

  // Row pair (p, q) of a disc whose centre pixel is (column, row): columns column - q to
  // column + q of rows row + p and row - p, both spans on the screen (0 <= column - q,
  // column + q <= 719, 0 <= row - p, row + p <= 347). For p = 0 both spans are the
  // centre row, combined twice, as two span calls would.
  [[gnu::always_inline]] void row_pair(std::int32_t column, std::int32_t row, std::int32_t p, std::int32_t q) const {
    const auto left = static_cast<std::uint32_t>(column - q);
    const auto right = static_cast<std::uint32_t>(column + q);
    const std::uint32_t first = left >> 3;
    const std::uint32_t last = right >> 3;
    platform::DisplayByte* below = fb_ + RowTable[static_cast<std::uint32_t>(row + p)];
    platform::DisplayByte* above = fb_ + RowTable[static_cast<std::uint32_t>(row - p)];
    const std::uint8_t left_mask = LeftEdgeMasks[left & 7];
    const std::uint8_t right_mask = RightEdgeMasks[right & 7];
    if (first == last) {
      const auto mask = static_cast<std::uint8_t>(left_mask & right_mask);
      Op::apply(below[first], mask);
      Op::apply(above[first], mask);
      return;
    }
    Op::apply(below[first], left_mask);
    Op::apply(above[first], left_mask);
    // A small disc's spans have at most two whole bytes: written in line, where a loop
    // of them would be compiled into calls of memset.
    const std::uint32_t whole = last - first - 1;
    if (whole > 2) {
      whole_bytes_pair(below + first + 1, above + first + 1, whole);
    } else if (whole != 0) {
      Op::apply(below[first + 1], 0xFF);
      Op::apply(above[first + 1], 0xFF);
      if (whole == 2) {
        Op::apply(below[first + 2], 0xFF);
        Op::apply(above[first + 2], 0xFF);
      }
    }
    Op::apply(below[last], right_mask);
    Op::apply(above[last], right_mask);
  }

  // Host only. row_pair with each span one 64-bit word where it fits one (the span
  // within 64 columns of its first byte's first column, that byte at most the row's
  // 83rd): both rows get the same word.
  [[gnu::always_inline]] void row_pair_words(std::int32_t column, std::int32_t row, std::int32_t p, std::int32_t q) const {
    const auto left = static_cast<std::uint32_t>(column - q);
    const std::uint32_t byte = left >> 3;
    const std::uint32_t reach = static_cast<std::uint32_t>(column + q) - (byte << 3);
    if (reach > 63 || byte > kRowBytes - 8u) {
      row_pair(column, row, p, q);
      return;
    }
    const std::uint64_t mask = Row<Op>::span_word(left & 7u, reach);
    combine_word<Op>(fb_ + RowTable[static_cast<std::uint32_t>(row + p)] + byte, mask);
    combine_word<Op>(fb_ + RowTable[static_cast<std::uint32_t>(row - p)] + byte, mask);
  }

  // A column of bytes climbing up from row `bottom`: byte k of `bytes` (0 <= k < count)
  // at row bottom - k, its top bit at `column`, any column; at an unaligned column each
  // byte spreads over two display bytes. What lies off the screen's columns is dropped.
  // Below the screen, rows 348 to 351 are the undisplayed bank tails; above it, climbing
  // from row 0 with the reverse bank step runs through the tails for fifteen rows
  // before it would come back out on the bottom row: rows outside -15 to 351 are
  // dropped, so no place writes outside display memory or wraps onto another row.
  [[gnu::always_inline]] void bytes_up(std::int32_t column, std::int32_t bottom, const std::uint8_t* bytes, std::int32_t count) const {
    constexpr std::int32_t kLowestRow = kLastAddressableRow;
    constexpr std::int32_t kHighestRow = -15;
    const std::int32_t first = bottom - kLowestRow > 0 ? bottom - kLowestRow : 0;
    const std::int32_t last = count - 1 < bottom - kHighestRow ? count - 1 : bottom - kHighestRow;
    if (first > last) return;
    // The byte lands shifted right by `shift` in byte `left`, and what it shifts out
    // goes to the top bits of byte `left` + 1.
    const std::int32_t left = column >> 3;
    const unsigned shift = static_cast<unsigned>(column) & 7u;
    const bool left_on = left >= 0 && left < kRowBytes;
    const bool right_on = shift != 0 && left + 1 >= 0 && left + 1 < kRowBytes;
    platform::DisplayByte* const fb = fb_;
    const std::int32_t start_row = bottom - first;
    std::uint16_t start = RowTable[0];
    if (start_row >= 0) start = RowTable[static_cast<std::uint32_t>(start_row)];
    else for (std::int32_t r = 0; r > start_row; --r) start = previous_row(start);
    const auto at = static_cast<std::uint16_t>(left);
    auto climb = [&](auto write) {
      std::uint16_t o = start;
      for (std::int32_t k = first; k <= last; ++k) {
        write(o, bytes[k]);
        o = previous_row(o);
      }
    };
    if (shift == 0) {
      if (!left_on) return;
      climb([&](std::uint16_t o, std::uint8_t bits) { Op::apply(fb[static_cast<std::uint16_t>(o + at)], bits); });
    } else if (left_on && right_on) {
      climb([&](std::uint16_t o, std::uint8_t bits) {
        const auto p = static_cast<std::uint16_t>(o + at);
        Op::apply(fb[p], static_cast<std::uint8_t>(bits >> shift));
        Op::apply(fb[p + 1], static_cast<std::uint8_t>(bits << (8 - shift)));
      });
    } else if (left_on) {
      climb([&](std::uint16_t o, std::uint8_t bits) {
        Op::apply(fb[static_cast<std::uint16_t>(o + at)], static_cast<std::uint8_t>(bits >> shift));
      });
    } else if (right_on) {
      climb([&](std::uint16_t o, std::uint8_t bits) {
        Op::apply(fb[static_cast<std::uint16_t>(o + at + 1)], static_cast<std::uint8_t>(bits << (8 - shift)));
      });
    }
  }

  // A block of `rows` rows of `bytes` source bytes, row r read from `source` + r *
  // `stride` in `memory`, its first byte's top-left pixel at (column, row): whole bytes
  // at an aligned column, each shifted across two neighbours otherwise (bytes + 1
  // display bytes a row). Every display byte written lies on the screen.
  void block(const platform::Memory& memory, platform::Far source, std::uint16_t stride, std::int16_t column,
             std::int16_t row, std::int32_t rows, std::uint16_t bytes) const {
    const int shift = column & 7;
    std::uint16_t offset = byte_address(column, row);
    auto line = source;
    for (std::int32_t r = 0; r < rows; ++r) {
      platform::DisplayByte* p = fb_ + offset;
      if (shift == 0) {
        for (std::uint16_t i = 0; i < bytes; ++i) Op::apply(p[i], memory.read8(line.plus(i)));
      } else {
        unsigned carry = 0;  // the bits of the previous source byte that spill right
        for (std::uint16_t i = 0; i < bytes; ++i) {
          const unsigned b = memory.read8(line.plus(i));
          Op::apply(p[i], static_cast<std::uint8_t>(carry | (b >> shift)));
          carry = (b << (8 - shift)) & 0xFF;
        }
        Op::apply(p[bytes], static_cast<std::uint8_t>(carry));
      }
      line = line.plus(stride);
      offset = next_row(offset);
    }
  }

 private:
  // The whole bytes of a large disc's row pair, out of line so that the small discs'
  // row pairs stay small enough to be compiled in line.
  [[gnu::noinline]] static void whole_bytes_pair(platform::DisplayByte* below, platform::DisplayByte* above,
                                                 std::uint32_t count) {
    WholeBytes<Op>::write(below, static_cast<std::uint16_t>(count));
    WholeBytes<Op>::write(above, static_cast<std::uint16_t>(count));
  }

  platform::DisplayByte* fb_;
};

// Writes of their own, whatever the write mode: the screen clear of opening, the blank
// text page of closing, and the cursor's masked block and save-under.

// Every byte of display memory, the bank tails too, set to 0.
inline void clear_display(Driver& d) { std::memset(d.fb, 0, kDisplayBytes); }

// The monochrome text page blanked: `words` words of `character` with `attribute`.
inline void blank_text_page(Driver& d, std::uint16_t words, std::uint8_t character, std::uint8_t attribute) {
  for (std::uint16_t i = 0; i < words; ++i) {
    d.fb[2 * i] = character;
    d.fb[2 * i + 1] = attribute;
  }
}

// One byte of a masked block: the display byte becomes (byte AND and_mask) OR or_mask.
struct MaskedByte {
  std::uint8_t and_mask;
  std::uint8_t or_mask;
};

// A block of `rows` rows of kWidth bytes from the byte of (column, row) down, every byte
// on the screen: each byte saved to `saved` (row after row) and then masked by the
// next of `masks`. Returns where the block lies, for put_back.
template <int kWidth>
[[gnu::always_inline]] inline std::uint16_t save_and_mask(Driver& d, std::int32_t column, std::int32_t row, std::uint8_t rows,
                            const MaskedByte* masks, std::uint8_t* saved) {
  const std::uint16_t place = byte_address(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  std::uint16_t offset = place;
  for (std::uint8_t i = 0; i < rows; ++i) {
    platform::DisplayByte* p = d.fb + offset;
    for (int b = 0; b < kWidth; ++b) saved[b] = p[b];
    saved += kWidth;
    for (int b = 0; b < kWidth; ++b) p[b] = static_cast<std::uint8_t>((p[b] & masks[b].and_mask) | masks[b].or_mask);
    masks += kWidth;
    offset = next_row(offset);
  }
  return place;
}

// The bytes save_and_mask saved put back at `place`: `rows` rows of `width` bytes.
inline void put_back(Driver& d, std::uint16_t place, std::uint8_t width, std::uint8_t rows, const std::uint8_t* saved) {
  std::uint16_t offset = place;
  for (std::uint8_t i = 0; i < rows; ++i) {
    for (std::uint8_t b = 0; b < width; ++b) d.fb[offset + b] = *saved++;
    offset = next_row(offset);
  }
}

}  // namespace doz::raster
