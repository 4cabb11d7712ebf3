// The global write mode and the combining steps that the mode-honouring routines are
// instantiated with. Switching the mode swaps which instantiations are in force, so no
// pixel or byte loop ever tests the mode.
#pragma once
#include <cstdint>

namespace doz {
struct Driver;
}

namespace doz::raster {

enum class WriteMode : std::uint8_t { Or, Xor };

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

// The raster routines that honour the write mode, one set per mode.
struct ModeOps {
  void (*plot_pixel)(Driver& d, std::int16_t column, std::int16_t row);
  void (*raster_set)(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
};

extern const ModeOps kOrModeOps;
extern const ModeOps kXorModeOps;

}  // namespace doz::raster
