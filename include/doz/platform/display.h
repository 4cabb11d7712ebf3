// The byte types through which the driver reaches display memory (d.fb) and a DOS block
// (Pc::block). In the simulated PC both are plain bytes of its memory; the real image
// reaches them through segment registers, with its own definitions of these names.
#pragma once
#include <cstdint>
#include <cstring>

namespace doz::platform {

using DisplayByte = std::uint8_t;
using BlockByte = std::uint8_t;

// Inverts `count` bytes of display memory from `p`: the whole bytes of an XOR span,
// eight at a time.
inline void invert_display(DisplayByte* p, std::uint16_t count) {
  std::uint16_t i = 0;
  for (; i + 8u <= count; i = static_cast<std::uint16_t>(i + 8)) {
    std::uint64_t eight;
    std::memcpy(&eight, p + i, sizeof eight);
    eight = ~eight;
    std::memcpy(p + i, &eight, sizeof eight);
  }
  for (; i < count; ++i) p[i] = static_cast<std::uint8_t>(~p[i]);
}

}  // namespace doz::platform
