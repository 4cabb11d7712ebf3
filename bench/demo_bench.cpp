// The whole built-in demonstration, once it exists.
#include "support/registry.h"

namespace doz::bench {

void register_demo() {}

}  // namespace doz::bench
