// Whole screen rows copied as one run of bytes, written in aligned 16-byte stores: the
// host's form of save_rect, restore_rect and capture_rows for rows of the full width.
// Called from screen_save.cpp only; the real image copies row by row.
//
// The written side is one run of rows, one after another: the work buffer's rows, or
// the rows of one display bank. Its 16-byte stores are aligned; each takes its bytes
// from at most two rows of the read side. A store that crosses a 16-byte boundary costs
// two to three aligned ones on the benchmark machine, and rows of 90 bytes copied one
// by one leave most stores across one. 16 and 90 meet every 720 bytes, so eight rows
// are one pattern of 45 stores whose places in their rows are known when compiling.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>

#include "raster/frame_buffer.h"

namespace doz::raster::row_stream {

// Sixteen bytes in two 64-bit lanes: every compiler of the project writes their loads,
// stores, lane shifts and lane shuffles as single vector instructions where it can.
using Bytes16 = std::uint64_t __attribute__((vector_size(16)));

inline constexpr std::uint32_t kPeriodRows = 8;
inline constexpr std::uint32_t kPeriodBytes = kPeriodRows * kRowBytes;  // 720, 45 stores

template <class Byte>
[[gnu::always_inline]] inline Bytes16 load16(const Byte* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class Byte>
[[gnu::always_inline]] inline void store16(Byte* p, Bytes16 v) {
  std::memcpy(p, &v, sizeof v);
}

// The 16 bytes from byte kFrom (1 to 15) of `a` on, continued into `b` (the memory
// order of a's bytes, then b's): two lanes picked from the four, shifted and combined.
template <int kFrom>
[[gnu::always_inline]] inline Bytes16 window(Bytes16 a, Bytes16 b) {
  constexpr int kLane = kFrom / 8;
  constexpr int kBits = 8 * (kFrom % 8);
  const Bytes16 low = __builtin_shufflevector(a, b, kLane, kLane + 1);
  if constexpr (kBits == 0) {
    return low;
  } else {
    const Bytes16 high = __builtin_shufflevector(a, b, kLane + 1, kLane + 2);
    return (low >> kBits) | (high << (64 - kBits));
  }
}

// The rows read from, eight at a time: row j of the eight lies at row_k + (j / 4) *
// kFourRows with k = j % 4, so four pointers in registers serve all nine rows a pattern
// reaches (the ninth is the first of the next eight).
// Display rows (kFourRows 90): row j + 4 lies in row j's bank, one row on.
// Work buffer rows of one bank (kFourRows 1440): row j + 1 of the bank four rows on.
template <class Byte, std::uint32_t kFourRows>
struct ReadRows {
  const Byte* row0;
  const Byte* row1;
  const Byte* row2;
  const Byte* row3;

  template <std::uint32_t kRow>
  [[gnu::always_inline]] const Byte* row() const {
    constexpr std::uint32_t k = kRow % 4;
    const Byte* first = k == 0 ? row0 : k == 1 ? row1 : k == 2 ? row2 : row3;
    return first + (kRow / 4) * kFourRows;
  }
  [[gnu::always_inline]] const Byte* row(std::uint32_t j) const {
    const std::uint32_t k = j % 4;
    const Byte* first = k == 0 ? row0 : k == 1 ? row1 : k == 2 ? row2 : row3;
    return first + (j / 4) * kFourRows;
  }
  [[gnu::always_inline]] void next_eight() {
    row0 += 2 * kFourRows;
    row1 += 2 * kFourRows;
    row2 += 2 * kFourRows;
    row3 += 2 * kFourRows;
  }
};

// Store k of the eight rows' pattern: bytes kPhase + 16k to kPhase + 16k + 15 of the
// run, counted from the eight rows' first byte. With kChecked, only when those bytes
// lie in the first `limit` bytes, so that no row past the last is read; false when
// they do not, which ends the pattern.
template <std::uint32_t kPhase, bool kChecked, std::uint32_t kStore, class To, class Rows>
[[gnu::always_inline]] inline bool pattern_store(To* to, const Rows& from, std::uint32_t limit) {
  constexpr std::uint32_t at = kPhase + 16 * kStore;
  constexpr std::uint32_t row = at / kRowBytes;
  constexpr std::uint32_t column = at % kRowBytes;
  if (kChecked && at + 16 > limit) return false;
  if constexpr (column + 16 <= kRowBytes) {
    store16(to + at, load16(from.template row<row>() + column));
  } else {
    // The last 90 - column bytes of this row, then the first bytes of the next.
    const Bytes16 tail = load16(from.template row<row>() + (kRowBytes - 16));
    const Bytes16 head = load16(from.template row<row + 1>());
    constexpr int kFrom = static_cast<int>(16 - (kRowBytes - column));
    store16(to + at, window<kFrom>(tail, head));
  }
  return true;
}

template <std::uint32_t kPhase, bool kChecked, class To, class Rows, std::size_t... K>
[[gnu::always_inline]] inline void pattern(To* to, const Rows& from, std::uint32_t limit,
                                           std::index_sequence<K...>) {
  (pattern_store<kPhase, kChecked, static_cast<std::uint32_t>(K)>(to, from, limit) && ...);
}

// `count` rows (at least 1) of 90 bytes into `to` one after another, from the rows
// `row0` to `row3` begin (ReadRows); the first aligned store is kPhase bytes into the
// run. Writes exactly the count * 90 bytes from `to` and reads only the rows' own
// bytes. (The four pointers come one by one: a ReadRows passed whole goes through the
// stack, where reading it back stalled each call for longer than a row's copy.)
template <std::uint32_t kPhase, std::uint32_t kFourRows, class To, class Byte>
void copy_rows(To* to, const Byte* row0, const Byte* row1, const Byte* row2, const Byte* row3,
               std::uint32_t count) {
  constexpr auto kStores = std::make_index_sequence<kPeriodBytes / 16>{};
  ReadRows<Byte, kFourRows> from{row0, row1, row2, row3};
  const std::uint32_t total = count * kRowBytes;
  const Byte* const last_row = from.row(count - 1);
  // The bytes before the first aligned store, with the first row's first 16.
  store16(to, load16(from.template row<0>()));
  std::uint32_t start = 0;  // of the eight rows under way, in the run [bytes]
  for (; start + kPhase + kPeriodBytes <= total; start += kPeriodBytes) {
    pattern<kPhase, false>(to + start, from, 0, kStores);
    from.next_eight();
  }
  pattern<kPhase, true>(to + start, from, total - start, kStores);
  // What the last aligned store left, with the last row's last 16 bytes.
  store16(to + total - 16, load16(last_row + (kRowBytes - 16)));
}

// The same for a run starting anywhere: false (nothing copied) where its first byte is
// an odd number of bytes from a 16-byte boundary, which the simulated PC never gives
// (its memory and both regions are 16-byte aligned).
template <class To, class Byte, std::uint32_t kFourRows>
[[gnu::always_inline]] inline bool copy_rows_aligned(To* to, const ReadRows<Byte, kFourRows>& from,
                                                     std::uint32_t count) {
  const Byte* const r0 = from.row0;
  const Byte* const r1 = from.row1;
  const Byte* const r2 = from.row2;
  const Byte* const r3 = from.row3;
  switch (static_cast<std::uint32_t>(-reinterpret_cast<std::uintptr_t>(to)) & 15) {
    case 0: copy_rows<0, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 2: copy_rows<2, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 4: copy_rows<4, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 6: copy_rows<6, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 8: copy_rows<8, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 10: copy_rows<10, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 12: copy_rows<12, kFourRows>(to, r0, r1, r2, r3, count); return true;
    case 14: copy_rows<14, kFourRows>(to, r0, r1, r2, r3, count); return true;
    default: return false;
  }
}

}  // namespace doz::raster::row_stream
