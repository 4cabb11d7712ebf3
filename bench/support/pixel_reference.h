// The pixel-at-a-time reference the figures are measured against: every pixel is one
// mask write, its byte address computed afresh from column and row. Screen pixels, no
// clipping: every pixel passed must lie on the screen. Called by the benchmarks only.
#pragma once
#include <cstdint>

namespace doz::bench::reference {

void plot(std::uint8_t* fb, int column, int row);
void span(std::uint8_t* fb, int x1, int x2, int row);
void rect(std::uint8_t* fb, int x1, int y1, int x2, int y2);
void rect_clear(std::uint8_t* fb, int x1, int y1, int x2, int y2);
void rect_xor(std::uint8_t* fb, int x1, int y1, int x2, int y2);
// Bresenham between two pixels, both ends included.
void line(std::uint8_t* fb, int x1, int y1, int x2, int y2);
// Midpoint circle outline of radius r about (cx, cy), the eight images of each octant point.
void circle(std::uint8_t* fb, int cx, int cy, int r);
// The disc of the same midpoint circle, each row filled pixel by pixel.
void filled_circle(std::uint8_t* fb, int cx, int cy, int r);

}  // namespace doz::bench::reference
