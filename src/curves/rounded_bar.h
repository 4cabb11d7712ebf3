// The rounded bar: a horizontal thick segment with rounded ends (also a wide filled
// obround) drawn in OR mode as one span per pixel row. Called by thick_segment_odd on
// the host only; the real image draws the rectangle and the two discs.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// The pixels of fill_rect over the body (x1 ... x2 by y - h ... y + h) and of
// filled_circle of radius h at (x2, y) and at (x1, y), in OR mode, where the body lies
// inside the window and on the screen and both discs on the screen with their rows
// within the body's: the discs then sit on the body's end columns, and each of their
// rows is the body's span widened on both sides, written once. False, with nothing
// drawn, otherwise, and in XOR mode, where the pixels the three share would be flipped
// back. h >= 2; CurrentPoint is left alone.
bool rounded_bar(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h);

}  // namespace doz::curves
