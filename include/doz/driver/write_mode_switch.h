// set_xor_mode and set_or_mode: switch every mode-honouring routine set at once.
#pragma once
#include <doz/data/driver.h>

namespace doz::driver {

void set_write_mode(Driver& d, raster::WriteMode mode);
void set_xor_mode(Driver& d);
void set_or_mode(Driver& d);

}  // namespace doz::driver
