// The physical limit of the rectangle and copy operations: memset, memcpy and a plain
// XOR loop over exactly the display bytes a rectangle, save or capture touches (the
// bytes from the one holding x1 to the one holding x2, in every row y1 to y2). Called
// by the benchmarks only.
#pragma once
#include <cstdint>

namespace doz::bench::limits {

// Display bytes a screen rectangle touches.
std::uint32_t rect_bytes(int x1, int y1, int x2, int y2);

void memset_rows(std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t value);
void xor_rows(std::uint8_t* fb, int x1, int y1, int x2, int y2);
// The rectangle's rows one after another into `out`, and back.
void memcpy_rows_out(const std::uint8_t* fb, int x1, int y1, int x2, int y2, std::uint8_t* out);
void memcpy_rows_in(std::uint8_t* fb, int x1, int y1, int x2, int y2, const std::uint8_t* in);

// Whole rows y1 to y2: the rows of one bank lie one after another, so they are at most
// four contiguous runs of display memory, one per bank. These anchors touch each run
// with one call (or one wide loop): the limit for a rectangle of whole rows.
void memset_banks(std::uint8_t* fb, int y1, int y2, std::uint8_t value);
// The same runs inverted with the widest vectors of the target, 64 bytes a step.
void xor_banks(std::uint8_t* fb, int y1, int y2);
// The same runs copied out to `out` one after another, and back.
void memcpy_banks_out(const std::uint8_t* fb, int y1, int y2, std::uint8_t* out);
void memcpy_banks_in(std::uint8_t* fb, int y1, int y2, const std::uint8_t* in);

}  // namespace doz::bench::limits
