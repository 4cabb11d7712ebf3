// save_rect, restore_rect and capture_rows: raw display bytes copied to and from the
// start of the work buffer, a whole row of the rectangle at a time, rows reached by the
// additive bank step; on the host, rows of the full width as runs of aligned stores
// (row_stream.h). Called from the operation table only.
#include <doz/raster/screen_save.h>

#include <algorithm>
#include <cstring>

#include <doz/platform/display.h>
#include "raster/frame_buffer.h"
#include "raster/row_stream.h"

namespace doz::raster {

namespace {

// The work buffer holds 16 KB; 182 screen rows (16380 bytes) are the most it takes.
constexpr std::uint32_t kWorkBufferBytes = 0x4000;
constexpr std::uint16_t kMostCapturedRows = kWorkBufferBytes / kRowBytes;
// The fewest rows worth a run of aligned stores: below them the row-by-row copy is as
// fast, each run costing a few nanoseconds to begin (measured on the benchmark machine;
// a restore begins four runs, one per bank).
constexpr std::uint16_t kFewestRowsOut = 8;
constexpr std::uint16_t kFewestRowsBack = 12;

// Copies `height` rows of `width` bytes between display memory from `offset` down (the
// next-row step) and the work buffer, row after row; out of the display when `kOut`.
// Rows of the whole screen width are copied with a fixed size the compiler writes in line.
template <bool kOut, std::uint16_t kWidth>
void copy_rows(platform::DisplayByte* fb, platform::BlockByte* saved, std::uint16_t offset, std::uint16_t width,
               std::uint16_t height) {
  const std::uint16_t w = kWidth != 0 ? kWidth : width;
  for (std::uint16_t r = 0; r < height; ++r) {
    if constexpr (kOut) std::memcpy(saved, fb + offset, w);
    else std::memcpy(fb + offset, saved, w);
    saved += w;
    offset = next_row(offset);
  }
}

// `height` (at least 1) rows of the full width from the row at `offset` (its first
// byte) down, out of the display when `kOut`, as runs of aligned stores: out, into the
// work buffer's rows, which lie one after another; back, into each bank's rows, which
// do too, one bank after the other. False, with nothing copied, where display memory
// or the work buffer lies an odd number of bytes from a 16-byte boundary.
template <bool kOut, class Display, class Block>
bool copy_whole_rows(Display* fb, Block* saved, std::uint16_t offset, std::uint16_t height) {
  std::uint16_t bank_first[4];  // the offsets of the first four rows
  for (std::uint16_t& o : bank_first) {
    o = offset;
    offset = next_row(offset);
  }
  if constexpr (kOut) {
    const row_stream::ReadRows<Display, kRowBytes> rows{fb + bank_first[0], fb + bank_first[1], fb + bank_first[2],
                                                        fb + bank_first[3]};
    return row_stream::copy_rows_aligned(saved, rows, height);
  } else {
    // The rows of one bank lie 90 bytes apart in the display and 360 in the buffer. All
    // four runs begin an even number of bytes into display memory, so either every one
    // is copied or the first refuses before anything is written.
    for (std::uint16_t bank = 0; bank < 4 && bank < height; ++bank) {
      const Block* first = saved + bank * kRowBytes;
      const row_stream::ReadRows<Block, 16 * kRowBytes> rows{first, first + 4 * kRowBytes, first + 8 * kRowBytes,
                                                             first + 12 * kRowBytes};
      const auto count = static_cast<std::uint32_t>((height - 1 - bank) / 4 + 1);
      if (!row_stream::copy_rows_aligned(fb + bank_first[bank], rows, count)) return false;
    }
    return true;
  }
}

template <bool kOut>
void copy_rows(platform::DisplayByte* fb, platform::BlockByte* saved, std::uint16_t offset, std::uint16_t width,
               std::uint16_t height) {
  if (width == kRowBytes) {
    if constexpr (platform::kRoomForFastPaths) {
      if (height >= (kOut ? kFewestRowsOut : kFewestRowsBack) && copy_whole_rows<kOut>(fb, saved, offset, height))
        return;
    }
    copy_rows<kOut, kRowBytes>(fb, saved, offset, width, height);
  } else {
    copy_rows<kOut, 0>(fb, saved, offset, width, height);
  }
}

}  // namespace

// Screen pixels, both corners included. The rectangle is widened to whole bytes and cut
// to the screen; a reversed rectangle, one wholly off the screen, one of more than 16 KB
// or a call without a work buffer saves nothing and empties the slot, so that the next
// restore_rect cannot paint a stale rectangle.
void save_rect(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  SavedRect& s = d.saved_rect;
  s.present = 0x00;
  if (d.work_buffer == 0 || x1 > x2 || y1 > y2) return;
  if (x2 < 0 || y2 < 0 || x1 > kLastColumn || y1 > kLastRow) return;
  x1 = std::max<std::int16_t>(x1, 0);
  y1 = std::max<std::int16_t>(y1, 0);
  x2 = std::min(x2, kLastColumn);
  y2 = std::min(y2, kLastRow);
  const auto width = static_cast<std::uint16_t>((x2 >> 3) - (x1 >> 3) + 1);  // [bytes]
  const auto height = static_cast<std::uint16_t>(y2 - y1 + 1);               // [rows]
  if (std::uint32_t{width} * height > kWorkBufferBytes) return;

  s.present = 0xFF;
  s.offset = byte_address(x1, y1);
  s.segment = platform::kDisplaySegment;
  s.width = width;
  s.height = height;
  copy_rows<true>(d.fb, d.pc->block(d.work_buffer), s.offset, width, height);
}

// Puts the saved bytes back whole, once. Without a work buffer (freed since the save)
// the slot is emptied and the screen left alone.
void restore_rect(Driver& d) {
  SavedRect& s = d.saved_rect;
  if (s.present == 0x00) return;
  s.present = 0x00;
  if (d.work_buffer == 0) return;
  copy_rows<false>(d.fb, d.pc->block(d.work_buffer), s.offset, s.width, s.height);
}

// Writes the descriptor (the rows' far address, 90 bytes a row), then delivers `count`
// whole rows from `first` down, rows past the bottom as zero bytes. Only the 182 rows
// that fit the work buffer are delivered; a first row past the bottom delivers zeros.
// Without a work buffer the descriptor names segment 0, as get_work_buffer does, and
// nothing else is written.
void capture_rows(Driver& d, std::uint16_t first, std::uint16_t count, platform::Far descriptor) {
  auto& memory = d.pc->memory();
  memory.write16(descriptor, 0);
  memory.write16(descriptor.plus(2), d.work_buffer);
  memory.write16(descriptor.plus(4), kRowBytes);
  if (d.work_buffer == 0) return;

  count = std::min(count, kMostCapturedRows);
  platform::BlockByte* rows = d.pc->block(d.work_buffer);
  const std::uint16_t on_screen =
      first > kLastRow ? 0 : std::min<std::uint16_t>(count, static_cast<std::uint16_t>(kLastRow + 1 - first));
  if (on_screen != 0) copy_rows<true>(d.fb, rows, RowTable[first], kRowBytes, on_screen);
  rows += std::size_t{on_screen} * kRowBytes;
  // Only the rows past the bottom of the screen are cleared; the others were copied.
  std::memset(rows, 0, std::size_t{static_cast<std::uint16_t>(count - on_screen)} * kRowBytes);
}

}  // namespace doz::raster
