// save_rect, restore_rect and capture_rows: raw display bytes copied to and from the
// start of the work buffer, a whole row of the rectangle at a time, rows reached by the
// additive bank step. Called from the operation table only.
#include <doz/raster/screen_save.h>

#include <algorithm>
#include <cstring>

#include "raster/frame_buffer.h"

namespace doz::raster {

namespace {

// The work buffer holds 16 KB; 182 screen rows (16380 bytes) are the most it takes.
constexpr std::uint32_t kWorkBufferBytes = 0x4000;
constexpr std::uint16_t kMostCapturedRows = kWorkBufferBytes / kRowBytes;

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
  platform::BlockByte* saved = d.pc->block(d.work_buffer);
  std::uint16_t offset = s.offset;
  for (std::uint16_t r = 0; r < height; ++r) {
    std::memcpy(saved, d.fb + offset, width);
    saved += width;
    offset = next_row(offset);
  }
}

// Puts the saved bytes back whole, once. Without a work buffer (freed since the save)
// the slot is emptied and the screen left alone.
void restore_rect(Driver& d) {
  SavedRect& s = d.saved_rect;
  if (s.present == 0x00) return;
  s.present = 0x00;
  if (d.work_buffer == 0) return;
  const platform::BlockByte* saved = d.pc->block(d.work_buffer);
  std::uint16_t offset = s.offset;
  for (std::uint16_t r = 0; r < s.height; ++r) {
    std::memcpy(d.fb + offset, saved, s.width);
    saved += s.width;
    offset = next_row(offset);
  }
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
  std::uint16_t offset = on_screen == 0 ? 0 : RowTable[first];
  for (std::uint16_t r = 0; r < on_screen; ++r) {
    std::memcpy(rows, d.fb + offset, kRowBytes);
    rows += kRowBytes;
    offset = next_row(offset);
  }
  // Only the rows past the bottom of the screen are cleared; the others were copied.
  std::memset(rows, 0, std::size_t{static_cast<std::uint16_t>(count - on_screen)} * kRowBytes);
}

}  // namespace doz::raster
