// The driver's data area bound to its PC and its load address.
#include <doz/data/driver.h>

#include "driver/image.h"

namespace doz {

Driver::Driver(platform::Pc& p, std::uint16_t segment)
    : pc(&p),
      fb(p.display()),
      code_segment(segment),
      data_segment(static_cast<std::uint16_t>(segment + driver::kImage.code_paragraphs)) {}

}  // namespace doz
