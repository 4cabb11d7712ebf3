// The SpanTable: per screen row of the clip window, the least and greatest value
// recorded there, kept at offset 0 of the WorkBuffer for one call. At the end of a call
// its records hold world x (a filled thick segment at zoom factors above 1 leaves
// screen columns) and rows with nothing recorded hold the empty pair.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

struct SpanTable {
  static constexpr std::int32_t kMaxRecords = 4096;  // 16 KB of WorkBuffer, 4 bytes each
  // Records start truly empty. Seeded two units beyond the window's sides instead, a
  // row whose points all lie beyond one side would be stretched back toward that side.
  static constexpr std::int16_t kEmptyLeft = 0x7FFF;
  static constexpr std::int16_t kEmptyRight = -0x7FFF - 1;

  platform::BlockByte* records = nullptr;  // the WorkBuffer: left word, right word per record
  std::int32_t first_row = 0;       // screen row of record 0
  std::int32_t count = 0;           // [records], 0 to kMaxRecords
};

// The screen row of the window's first row, 32 bits, for the rows below it. The
// mapping adds the offset in 16 bits, and so does the last row on screen, ymin + 347 -
// offset: where that sum falls below -32768 (an offset near 32767 and a window from near
// -32768), the rows 65,536 - offset and more below the window's first come back onto
// the screen from row 0, and the window's first row counts as offset - 65,536.
std::int32_t window_top_row(const Driver& d);

// The screen rows a table covers: the window's rows down to the last one on screen,
// first = max(window_top_row, last - 4095), so that the table never has more than
// 4,096 records. At zoom 1 and with at most 4,096 rows this is one record per world
// row from ymin to the last world row on screen.
void span_rows(const Driver& d, std::int32_t& first_row, std::int32_t& count);

// The last world row that is in the window and on screen, at any zoom factor, 32 bits.
std::int32_t last_visible_world_row(const Driver& d);

// Binds the table to the WorkBuffer and empties all its records. False, with nothing
// written, when there is no WorkBuffer (the driver is not open).
bool start_span_table(Driver& d, SpanTable& t);

inline std::int16_t load16(const platform::BlockByte* p) {
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}
inline void store16(platform::BlockByte* p, std::int16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

// Widens the record of a screen row to include v; rows outside the table are ignored.
inline void widen_span(SpanTable& t, std::int32_t row, std::int16_t v) {
  const std::int32_t i = row - t.first_row;
  if (i < 0 || i >= t.count) return;
  platform::BlockByte* p = t.records + 4 * i;
  if (v < load16(p)) store16(p, v);
  if (v > load16(p + 2)) store16(p + 2, v);
}

// Record i: false when nothing was recorded in it.
inline bool span_of(const SpanTable& t, std::int32_t i, std::int16_t& left, std::int16_t& right) {
  const platform::BlockByte* p = t.records + 4 * i;
  left = load16(p);
  right = load16(p + 2);
  return left <= right;
}

// Record i rewritten, its values recorded relative to some base, as those values plus
// the base (wrapping at 16 bits).
inline void rebase_span(SpanTable& t, std::int32_t i, std::int16_t left, std::int16_t right, std::int32_t base) {
  platform::BlockByte* p = t.records + 4 * i;
  store16(p, static_cast<std::int16_t>(left + base));
  store16(p + 2, static_cast<std::int16_t>(right + base));
}

}  // namespace doz::curves
