// Thick segments with square or rounded ends, outlined or filled: thick_segment and
// thick_segment_rel of the table, and the filled obrounds of circles.cpp.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// SegmentStyle: the low byte of the style word. 0 outlines, 2 fills with rounded ends,
// every other value fills with square ends.
enum class SegmentStyle : std::uint8_t { Outline, Square, Rounded };

constexpr SegmentStyle segment_style(std::uint16_t word) {
  switch (word & 0xFF) {
    case 0: return SegmentStyle::Outline;
    case 2: return SegmentStyle::Rounded;
    default: return SegmentStyle::Square;
  }
}

void thick_segment(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                   std::int16_t w, std::uint16_t style);
void thick_segment_rel(Driver& d, std::int16_t dx, std::int16_t dy, std::int16_t w,
                       std::uint16_t style);

// thick_segment with its width already made odd and held in 32 bits, so that the
// filled obrounds can pass 2r + 1 for half sizes up to 32767 without it wrapping.
void thick_segment_odd(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                       std::int16_t y2, std::int32_t odd_width, SegmentStyle style);

// Length of a direction vector that is neither axis-parallel nor diagonal: Newton's
// method from the longer component, at most 8 rounded divisions.
std::int32_t segment_length(std::int32_t dx, std::int32_t dy);

// The perpendicular half offset of a diagonal segment: k = w'/sqrt 2 rounded, then
// halved.
std::int32_t diagonal_half_offset(std::int32_t odd_width);

}  // namespace doz::curves
