// The driver's identification banner.
#pragma once
#include "driver/driver.h"

namespace doz::text {

void draw_banner(Driver& d);

}  // namespace doz::text
