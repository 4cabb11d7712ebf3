// Far addresses of the simulated PC: a segment and an offset, linear address
// segment * 16 + offset, wrapping at 1 MiB. Used by everything that reaches memory
// that is not the driver's own.
#pragma once
#include <cstdint>

namespace doz::platform {

inline constexpr std::uint32_t kMemorySize = 0x100000;  // 1 MiB
inline constexpr std::uint16_t kDisplaySegment = 0xB000;
inline constexpr std::uint32_t kDisplaySize = 0x8000;   // 32 KB of display memory

struct Far {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;

  constexpr std::uint32_t linear() const {
    return ((std::uint32_t{segment} << 4) + offset) & (kMemorySize - 1);
  }
  // The same segment, `delta` bytes further on (the offset wraps within the segment).
  constexpr Far plus(std::uint16_t delta) const {
    return Far{static_cast<std::uint16_t>(offset + delta), segment};
  }
  friend constexpr bool operator==(Far, Far) = default;
};

}  // namespace doz::platform
