// transform_block: the quarter turns and mirrorings of a stored one-bit bitmap, made in
// the work buffer, and the limits under which they are made. Used by draw_bitmap_rel.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

// BlockTransform codes 1 to 7 (0 draws the bitmap as stored).
enum BlockTransform : std::uint8_t {
  kAsStored = 0,
  kTurnLeft = 1,         // a quarter turn counter-clockwise
  kHalfTurn = 2,
  kTurnRight = 3,        // a quarter turn clockwise
  kMirror = 4,           // mirrored left to right; 5 to 7 are the mirror, then the turns
  kFlipTopBottom = 6,    // mirrored, then a half turn
};

// The work buffer's upper 8 KB, where the top-to-bottom flipped copy is made.
inline constexpr std::uint16_t kWorkBufferUpper = 0x2000;
inline constexpr std::uint32_t kWorkBufferHalf = 0x2000;  // [bytes]

// Whether a transform of a stored bitmap a + 1 pixels wide and b + 1 rows high can be
// made, with a drawn block of w x h bytes then read from the copy: a work buffer, a code
// up to 7, non-negative a and b, the stored bitmap and the result each within 8 KB, for
// a turn (a + 9) * (b + 9) below 65536, and w x h within the 8 KB that holds the copy.
bool transform_fits(const Driver& d, std::uint8_t code, std::int16_t a, std::int16_t b, std::int32_t w,
                    std::int32_t h);

// Makes the transformed copy of the stored bitmap (a + 1 pixels wide, b + 1 rows of
// (a div 8) + 1 bytes) and returns its far address: the start of the work buffer for a
// turn, its upper half for code 6. Only after transform_fits.
platform::Far transform_block(Driver& d, platform::Far bitmap, std::int16_t a, std::int16_t b, std::uint8_t code);

}  // namespace doz::text
