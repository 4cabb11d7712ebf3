// The write-mode switch. On the real target interrupts are held off across the
// pointer updates; here the host's single thread makes the switch indivisible.
#include "driver/write_mode_switch.h"

namespace doz::driver {

void set_write_mode(Driver& d, raster::WriteMode mode) {
  bool x = mode == raster::WriteMode::Xor;
  d.write_mode = mode;
  d.raster_mode = x ? &raster::kXorModeOps : &raster::kOrModeOps;
  d.line_mode = x ? &lines::kXorModeOps : &lines::kOrModeOps;
  d.text_mode = x ? &text::kXorModeOps : &text::kOrModeOps;
}

void set_xor_mode(Driver& d) { set_write_mode(d, raster::WriteMode::Xor); }
void set_or_mode(Driver& d) { set_write_mode(d, raster::WriteMode::Or); }

}  // namespace doz::driver
