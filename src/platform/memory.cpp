// The simulated PC's memory: one zeroed 1 MiB array.
#include <doz/platform/memory.h>

namespace doz::platform {

Memory::Memory() : bytes_(new std::uint8_t[kMemorySize]()) {}

}  // namespace doz::platform
