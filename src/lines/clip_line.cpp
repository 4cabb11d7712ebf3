// clip_line: Cohen-Sutherland against the ClipWindow. P1 is always the point outside;
// it is moved onto the first edge its code names until both codes are 0 or share a bit.
#include "lines/clip_line.h"

#include <utility>

namespace doz::lines {

namespace {

// a1 + (a2 - a1) * (edge - b1) / (b2 - b1), the quotient truncated toward zero. The
// differences are taken exactly in 32 bits and the product of their magnitudes in
// unsigned 32 bits, so ends up to 65535 units apart give the true crossing; for ends
// within 32767 units this is the signed 16-bit difference and 32-bit product rule.
// The edge lies between b1 and b2, so the result lies between a1 and a2.
std::int16_t crossing(std::int16_t a1, std::int16_t a2, std::int16_t b1, std::int16_t b2, std::int16_t edge) {
  const std::int32_t run = a2 - a1;
  const std::int32_t part = edge - b1;
  const std::int32_t whole = b2 - b1;  // not 0: b1 and b2 lie on opposite sides of the edge
  const auto magnitude = [](std::int32_t v) { return static_cast<std::uint32_t>(v < 0 ? -v : v); };
  if (whole == 0) return a1;  // only with a reversed window (xmin > xmax or ymin > ymax)
  const std::uint32_t q = magnitude(run) * magnitude(part) / magnitude(whole);
  const bool negative = (run < 0) != ((part < 0) != (whole < 0));
  const std::int32_t step = negative ? -static_cast<std::int32_t>(q) : static_cast<std::int32_t>(q);
  return static_cast<std::int16_t>(a1 + step);
}

}  // namespace

bool clip_line(const state::ClipWindow& w, state::Point& p1, state::Point& p2) {
  std::uint8_t code2 = out_code(w, p2);
  // Each pass puts P1 on an edge for good; four passes per end suffice, the bound only
  // guards the loop.
  for (int pass = 0; pass < 16; ++pass) {
    std::uint8_t code1 = out_code(w, p1);
    if ((code1 & code2) != 0) return false;
    if (code1 == 0 && code2 == 0) return true;
    if (code1 == 0) {
      std::swap(p1, p2);
      code1 = code2;
      code2 = 0;
    }
    if (code1 & kAboveYmax) {
      p1.x = crossing(p1.x, p2.x, p1.y, p2.y, w.ymax);
      p1.y = w.ymax;
    } else if (code1 & kBelowYmin) {
      p1.x = crossing(p1.x, p2.x, p1.y, p2.y, w.ymin);
      p1.y = w.ymin;
    } else if (code1 & kRightOfXmax) {
      p1.y = crossing(p1.y, p2.y, p1.x, p2.x, w.xmax);
      p1.x = w.xmax;
    } else {
      p1.y = crossing(p1.y, p2.y, p1.x, p2.x, w.xmin);
      p1.x = w.xmin;
    }
  }
  return false;
}

}  // namespace doz::lines
