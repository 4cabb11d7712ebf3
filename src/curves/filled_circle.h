// filled_circle: a disc about a world centre, one world line per pixel row; place_disc:
// where such a disc lands on the screen. Called by obround (filled circles),
// thick_segment (rounded ends) and the segment span fill (which meets the end discs).
#pragma once
#include <cstdint>

#include <doz/data/driver.h>

namespace doz::curves {

// A disc of world radius r about (x, y): its radius in pixels, and whether it lies
// wholly inside the window with the mapping exactly v / ZoomFactor over it (always at
// zoom 1; at other factors within the part of the ZoomTable that set_zoom built). Such
// a disc's span (p, q) covers columns column - q to column + q of rows row + p and
// row - p, (column, row) being the centre's pixel; on_screen: all of them on the screen.
struct DiscPlace {
  std::int32_t z = 1;  // the zoom factor the mapping applies
  std::int32_t rp = 0;  // [pixels]
  std::int32_t column = 0;  // of the centre, when exact
  std::int32_t row = 0;
  bool inside = false;  // wholly inside the window: no span needs clipping
  bool exact = false;   // inside, and mapped as v / ZoomFactor
  bool on_screen = false;
};

// r > 0.
DiscPlace place_disc(const Driver& d, std::int16_t x, std::int16_t y, std::int16_t r);

// World units. Sets CurrentPoint to the centre; a radius of 0 or below draws nothing.
void filled_circle(Driver& d, std::int16_t x, std::int16_t y, std::int16_t r);

}  // namespace doz::curves
