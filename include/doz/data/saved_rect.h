// The one saved screen rectangle of save_rect and restore_rect.
#pragma once
#include <cstdint>

namespace doz::raster {

struct SavedRect {
  std::uint16_t offset = 0;         // display-memory offset of the top-left byte
  std::uint16_t segment = 0;        // its segment (the display segment once saved)
  std::uint16_t width = 0;          // [bytes]
  std::uint16_t height = 0;         // [rows]
  std::uint8_t present = 0x00;      // SavedRectPresent: 0xFF from save until restore
};

}  // namespace doz::raster
