// The write mode chosen once per figure: with_write_mode calls its body with the
// combining step of the mode in force, for the figures whose direct forms are compiled
// for both modes. The one place besides the write-mode switch that reads the mode.
#pragma once
#include <doz/data/driver.h>
#include <doz/raster/write_mode.h>

namespace doz::raster {

// body(OrOp{}) in the OR mode, body(XorOp{}) in the XOR mode.
template <class Body>
[[gnu::always_inline]] inline void with_write_mode(const Driver& d, Body&& body) {
  if (d.write_mode == WriteMode::Or) body(OrOp{});
  else body(XorOp{});
}

// with_write_mode where there is room for a direct form in both modes (kBothModes);
// otherwise body(OrOp{}) in the OR mode and general() in the XOR mode.
template <bool kBothModes, class Body, class General>
[[gnu::always_inline]] inline void with_write_mode_or(const Driver& d, Body&& body, General&& general) {
  if constexpr (kBothModes) {
    with_write_mode(d, body);
  } else {
    if (d.write_mode == WriteMode::Or) body(OrOp{});
    else general();
  }
}

// The direct form of a figure that exists in the OR mode alone (under XOR the pixels its
// parts share would be flipped back): body(OrOp{})'s answer in the OR mode; false, with
// nothing done, in the XOR mode.
template <class Body>
[[gnu::always_inline]] inline bool in_or_mode(const Driver& d, Body&& body) {
  return d.write_mode == WriteMode::Or && body(OrOp{});
}

}  // namespace doz::raster
