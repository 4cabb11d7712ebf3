// The block transforms: codes 4 to 7 first flip the stored rows into the work buffer's
// upper half, which leaves a mirror-then-turn as a flip-then-turn; a turn then sets one
// result pixel per set source pixel in a cleared area at the work buffer's start.
#include "text/block_transform.h"

#include <algorithm>
#include <cstring>

namespace doz::text {

namespace {

std::uint32_t row_bytes(std::int32_t pixels_minus_1) { return static_cast<std::uint32_t>(pixels_minus_1 >> 3) + 1; }

bool quarter_turn(std::uint8_t code) { return (code & 1) != 0; }

}  // namespace

bool transform_fits(const Driver& d, std::uint8_t code, std::int16_t a, std::int16_t b, std::int32_t w,
                    std::int32_t h) {
  if (code == kAsStored || code > 7 || d.work_buffer == 0 || a < 0 || b < 0) return false;
  const std::uint32_t stored = (std::uint32_t(b) + 1) * row_bytes(a);
  const std::uint32_t turned = quarter_turn(code) ? (std::uint32_t(a) + 1) * row_bytes(b) : stored;
  if (stored > kWorkBufferHalf || turned > kWorkBufferHalf) return false;
  if (code != kFlipTopBottom && (std::uint32_t(a) + 9) * (std::uint32_t(b) + 9) >= 0x10000) return false;
  return std::uint32_t(w) * std::uint32_t(h) <= kWorkBufferHalf;
}

platform::Far transform_block(Driver& d, platform::Far bitmap, std::int16_t a, std::int16_t b, std::uint8_t code) {
  const auto& memory = d.pc->memory();
  platform::BlockByte* buffer = d.pc->block(d.work_buffer);
  const std::uint32_t source_row = row_bytes(a);
  const std::uint32_t source_rows = std::uint32_t(b) + 1;
  platform::BlockByte* flipped = buffer + kWorkBufferUpper;
  std::uint8_t t = code;
  bool from_flipped = false;
  if ((code & kMirror) != 0) {
    for (std::uint32_t r = 0; r < source_rows; ++r) {
      const platform::Far from = bitmap.plus(static_cast<std::uint16_t>((source_rows - 1 - r) * source_row));
      for (std::uint32_t i = 0; i < source_row; ++i)
        flipped[r * source_row + i] = memory.read8(from.plus(static_cast<std::uint16_t>(i)));
    }
    t = static_cast<std::uint8_t>((code & 3) ^ 2);
    if (t == 0) return platform::Far{kWorkBufferUpper, d.work_buffer};
    from_flipped = true;
  }

  // The cleared area: ((((a + 9) * (b + 9)) div 8 + 1) div 2) + 1 words, but never into
  // the upper half, whose first bytes may be the flipped source being turned.
  const std::uint32_t words = ((((std::uint32_t(a) + 9) * (std::uint32_t(b) + 9)) / 8 + 1) / 2) + 1;
  std::memset(buffer, 0, std::min(2 * words, kWorkBufferHalf));
  const std::uint32_t result_row = t == kHalfTurn ? row_bytes(a) : row_bytes(b);
  const auto ua = static_cast<std::uint32_t>(a);
  const auto ub = static_cast<std::uint32_t>(b);
  for (std::uint32_t r = 0; r < source_rows; ++r) {
    for (std::uint32_t i = 0; i < source_row; ++i) {
      const std::uint8_t byte = from_flipped ? flipped[r * source_row + i]
                                             : memory.read8(bitmap.plus(static_cast<std::uint16_t>(r * source_row + i)));
      if (byte == 0) continue;
      // Bits beyond column a are never read.
      for (std::uint32_t c = 8 * i, bit = 0x80; bit != 0 && c <= ua; ++c, bit >>= 1) {
        if ((byte & bit) == 0) continue;
        std::uint32_t row = 0, column = 0;
        if (t == kTurnLeft) {
          row = ua - c;
          column = r;
        } else if (t == kTurnRight) {
          row = c;
          column = ub - r;
        } else {
          row = ub - r;
          column = ua - c;
        }
        buffer[row * result_row + (column >> 3)] |= static_cast<std::uint8_t>(0x80u >> (column & 7));
      }
    }
  }
  return platform::Far{0, d.work_buffer};
}

}  // namespace doz::text
