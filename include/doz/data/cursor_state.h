// The cursor's state: kind, crosshair size and position, and the bytes saved beneath
// the arrow. Kept for as long as the driver is loaded.
#pragma once
#include <array>
#include <cstdint>

namespace doz::cursor {

struct SaveUnder {
  std::uint16_t offset = 0;      // display-memory offset of the arrow's top-left byte
  std::uint8_t bytes_per_row = 0;  // 1 at an aligned column, else 2
  std::uint8_t rows = 0;         // 1 to 15
  std::array<std::uint8_t, 30> saved{};
};

struct CursorState {
  std::uint8_t visible = 0;
  std::uint8_t kind = 0;        // 0 arrow, anything else crosshair
  std::int16_t size = 10;       // crosshair half-length, world units
  std::int16_t cross_x = 0;     // where the crosshair was last shown, world units
  std::int16_t cross_y = 0;
  SaveUnder under;
};

}  // namespace doz::cursor
