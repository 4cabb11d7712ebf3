// The global write mode and the table type of the raster routines that honour it, one
// table per mode. Switching the mode swaps which table is in force, so no pixel or byte
// loop ever tests the mode. The tables are made above raster/, with the world rectangle
// (src/state/raster_mode_ops.cpp); the combining steps are <doz/raster/write_mode.h>'s.
#pragma once
#include <cstdint>

namespace doz {
struct Driver;
}

namespace doz::raster {

enum class WriteMode : std::uint8_t { Or, Xor };

// The raster routines that honour the write mode, one set per mode.
struct ModeOps {
  void (*plot_pixel)(Driver& d, std::int16_t column, std::int16_t row);
  void (*raster_set)(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
  // fill_rect in world units: the window cut, mapping and raster_set in one routine.
  void (*fill_rect)(Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
};

extern const ModeOps kOrModeOps;
extern const ModeOps kXorModeOps;

}  // namespace doz::raster
