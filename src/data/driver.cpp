// The driver's data area bound to its PC and its load address.
#include <doz/data/driver.h>

namespace doz {

Driver::Driver(platform::Pc& p, std::uint16_t code, std::uint16_t data)
    : pc(&p), fb(p.display()), code_segment(code), data_segment(data) {}

}  // namespace doz
