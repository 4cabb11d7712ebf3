// One-bit bitmap blocks drawn at the current point, with quarter turns and mirroring.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

void draw_bitmap_rel(Driver& d, platform::Far bitmap, std::int16_t h, std::int16_t w, std::int16_t dx,
                     std::int16_t dy, std::int16_t a, std::int16_t b, std::uint16_t transform);

}  // namespace doz::text
