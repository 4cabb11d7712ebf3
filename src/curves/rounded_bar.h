// The rounded bar and the rounded column: a horizontal or vertical thick segment with
// rounded ends drawn in OR mode as one span per pixel row (the column's discs add only
// the rows beyond its ends). Called by thick_segment_odd on the host only; the real
// image draws the rectangle and the two discs.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// The pixels of fill_rect over the body (x1 ... x2 by y - h ... y + h) and of
// filled_circle of radius h at (x2, y) and at (x1, y), in OR mode, where the body lies
// inside the window and on the screen and both discs on the screen with their rows
// within the body's: the discs then sit on the body's end columns, and each of their
// rows is the body's span widened on both sides, written once. Also where the window
// or the screen cuts the figure, with no coordinate past 16 bits, at zoom 1 and, where
// the ZoomTable maps the whole window as v / ZoomFactor and its width and height are
// whole pixels, above it: the same rows, each cut to the window's pixels on the
// screen. False, with nothing drawn,
// otherwise, and in XOR mode, where the pixels the three share would be flipped back.
// h >= 2; CurrentPoint is left alone.
bool rounded_bar(Driver& d, std::int16_t x1, std::int16_t x2, std::int16_t y, std::int32_t h);

// The pixels of fill_rect over the body (x - h ... x + h by y1 ... y2) and of
// filled_circle of radius h at (x, y2) and at (x, y1), in OR mode, where the body lies
// inside the window and on the screen, both discs on the screen on the body's centre
// column and end rows, their spans within its columns and the body at least a disc's
// radius of rows long: then each disc adds only the rows beyond the body's end, and every
// row is written once. Also where the window or the screen cuts it, as the bar (above
// zoom 1 with the body at least the discs' pixel radius of pixel rows long). False,
// with nothing drawn, otherwise, and in XOR mode. h >= 2; CurrentPoint is left alone.
bool rounded_column(Driver& d, std::int16_t x, std::int16_t y1, std::int16_t y2, std::int32_t h);

}  // namespace doz::curves
