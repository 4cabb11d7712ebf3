// Stands in for the cairo comparisons when the suite is built without cairo.
#include "support/registry.h"

namespace doz::bench {

void register_cairo() { benchmark::AddCustomContext("cairo", "not built"); }

}  // namespace doz::bench
