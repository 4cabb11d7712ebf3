// The combining steps that the mode-honouring routines are instantiated with: how a
// mask meets a display byte under OR, XOR and clearing. The write mode itself and its
// routine sets are the data area's (<doz/data/write_mode.h>).
#pragma once
#include <cstdint>

#include <doz/data/write_mode.h>

namespace doz::raster {

// Combining steps: how a mask meets a display byte (or any byte: the byte type is a
// parameter because the real image reaches display memory through a segment register).
struct OrOp {
  template <class Byte>
  static void apply(Byte& byte, std::uint8_t mask) { byte = static_cast<std::uint8_t>(byte | mask); }
};
struct XorOp {
  template <class Byte>
  static void apply(Byte& byte, std::uint8_t mask) { byte = static_cast<std::uint8_t>(byte ^ mask); }
};
struct ClearOp {
  template <class Byte>
  static void apply(Byte& byte, std::uint8_t mask) { byte = static_cast<std::uint8_t>(byte & ~mask); }
};

}  // namespace doz::raster
