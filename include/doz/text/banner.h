// The driver's identification banner.
#pragma once
#include <doz/data/driver.h>

namespace doz::text {

void draw_banner(Driver& d);

}  // namespace doz::text
