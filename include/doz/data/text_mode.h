// The text and block routines that honour the write mode, one set per mode (the sets
// are made in src/text/mode_ops.cpp).
#pragma once
#include <cstdint>

#include <doz/platform/far.h>

namespace doz {
struct Driver;
}

namespace doz::text {

struct ModeOps {
  // One character with the bottom-left pixel of its cell at (column, row).
  void (*draw_char)(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row);
  // `rows` rows of `width` source bytes to the screen at (column, row); see blit_block.h.
  void (*blit_block)(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width,
                     std::int16_t column, std::int16_t row);
};

extern const ModeOps kOrModeOps;
extern const ModeOps kXorModeOps;

}  // namespace doz::text
