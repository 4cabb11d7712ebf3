// The dispatcher from table index and word arguments to the typed operations.
#include <doz/driver/dispatch.h>

#include "driver/dispatch_cases.h"

namespace doz::driver {

OpResult call_operation(Driver& d, int index, const std::uint16_t* words) { return dispatch_operation(d, index, words); }

}  // namespace doz::driver
