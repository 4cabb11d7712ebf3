// The pixel-at-a-time reference. Kept in its own file so that the compiler sees it as
// a plain routine, the way a caller outside the driver would write it.
#include "support/pixel_reference.h"

#include <cstdlib>


namespace doz::bench::reference {

namespace {
inline void set(std::uint8_t* fb, int column, int row) {
  // The low two bits of the row choose the bank and the rest the row within it; the leftmost pixel
  // is the top bit. Column 11, row 6 gives 2 * 0x2000 + 90 + 1 = 16475 with mask 0x10.
  fb[(row & 3) * 0x2000 + (row >> 2) * 90 + (column >> 3)] |= static_cast<std::uint8_t>(0x80 >> (column & 7));
}
}  // namespace

void plot(std::uint8_t* fb, int column, int row) { set(fb, column, row); }

void span(std::uint8_t* fb, int x1, int x2, int row) {
  for (int x = x1; x <= x2; ++x) set(fb, x, row);
}

void rect(std::uint8_t* fb, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) set(fb, x, y);
}

void rect_clear(std::uint8_t* fb, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      fb[(y & 3) * 0x2000 + (y >> 2) * 90 + (x >> 3)] &= static_cast<std::uint8_t>(~(0x80 >> (x & 7)));
}

void rect_xor(std::uint8_t* fb, int x1, int y1, int x2, int y2) {
  // Each pixel is visited exactly once, so a second call with the same corners restores the
  // screen.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      fb[(y & 3) * 0x2000 + (y >> 2) * 90 + (x >> 3)] ^= static_cast<std::uint8_t>(0x80 >> (x & 7));
}

void line(std::uint8_t* fb, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  // dy is held negative so one error term serves every octant. From (4, 4) to (19, 9), dx = 15, dy
  // = -5 and err = 10: the first step moves x only, leaving 5, and the second moves both x and y,
  // leaving 15.
  int err = dx + dy;
  for (;;) {
    set(fb, x1, y1);
    // Tested after the write, so the end pixel is drawn and a line of no length still sets one
    // pixel.
    if (x1 == x2 && y1 == y2) return;
    // Doubled once before either test, because the x step changes err and the y test must see the
    // old value.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void circle(std::uint8_t* fb, int cx, int cy, int r) {
  int x = 0;
  int y = r;
  int d = 1 - r;
  // Walks one octant until x passes y. With r = 5 the points are (0, 5), (1, 5), (2, 5) and (3,
  // 4).
  while (x <= y) {
    set(fb, cx + x, cy + y);
    set(fb, cx - x, cy + y);
    set(fb, cx + x, cy - y);
    set(fb, cx - x, cy - y);
    set(fb, cx + y, cy + x);
    set(fb, cx - y, cy + x);
    set(fb, cx + y, cy - x);
    set(fb, cx - y, cy - x);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      // Uses y before it is lowered; swapping these two statements would change the next decision.
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

void filled_circle(std::uint8_t* fb, int cx, int cy, int r) {
  int x = 0;
  int y = r;
  int d = 1 - r;
  while (x <= y) {
    // Some rows are filled more than once, as row cy + 5 is for r = 5 at x = 0, 1 and 2. That is
    // harmless only because set ORs its pixels in.
    span(fb, cx - x, cx + x, cy + y);
    span(fb, cx - x, cx + x, cy - y);
    span(fb, cx - y, cx + y, cy + x);
    span(fb, cx - y, cx + y, cy - x);
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

}  // namespace doz::bench::reference
