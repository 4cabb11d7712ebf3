// The write-mode switch: interrupts are held off across the pointer updates, so that
// no interrupt sees one routine set of each mode.
#include <doz/driver/write_mode_switch.h>

#include "platform/interrupts.h"

namespace doz::driver {

void set_write_mode(Driver& d, raster::WriteMode mode) {
  bool x = mode == raster::WriteMode::Xor;
  const platform::InterruptsHeld held;
  d.write_mode = mode;
  d.raster_mode = x ? &raster::kXorModeOps : &raster::kOrModeOps;
  d.line_mode = x ? &lines::kXorModeOps : &lines::kOrModeOps;
  d.text_mode = x ? &text::kXorModeOps : &text::kOrModeOps;
  d.fast_plot_keep = x ? 0xFF : 0x00;
}

void set_xor_mode(Driver& d) { set_write_mode(d, raster::WriteMode::Xor); }
void set_or_mode(Driver& d) { set_write_mode(d, raster::WriteMode::Or); }

}  // namespace doz::driver
