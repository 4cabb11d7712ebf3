// The OR and XOR instantiations behind text::ModeOps: draw_char (bitmap text) and
// blit_block (bitmap blocks). Only the write-mode switch picks between them.
#pragma once
#include <cstdint>

#include <doz/platform/far.h>
#include <doz/data/text_mode.h>

namespace doz::text {

void draw_char_or(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row);
void draw_char_xor(Driver& d, std::uint8_t code, std::int16_t column, std::int16_t row);
void blit_block_or(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width,
                   std::int16_t column, std::int16_t row);
void blit_block_xor(Driver& d, platform::Far source, std::int16_t rows, std::int16_t width,
                    std::int16_t column, std::int16_t row);

}  // namespace doz::text
