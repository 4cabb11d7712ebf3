// Opening and closing the driver: the zoom table and work buffer obtained from DOS at
// the high end of its largest free area, and the switch of the display between text and
// graphics with the saved BIOS mode.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::driver {

std::uint16_t open_graphics(Driver& d, platform::Far segment_word, std::uint16_t max_zoom,
                            platform::Far status);
void close_graphics(Driver& d);
std::uint16_t alloc_buffers(Driver& d, platform::Far segment_word, std::uint16_t max_zoom,
                            platform::Far status);
void free_buffers(Driver& d);
platform::Far get_work_buffer(const Driver& d);

// The number of zoom-table entries for a largest zoom factor, and its block size.
std::uint16_t zoom_table_entries(std::uint16_t max_zoom);
std::uint16_t zoom_table_paragraphs(std::uint16_t max_zoom);

// Obtains a block of `paragraphs` at the high end of the largest free area. On refusal
// returns false with DOS's error code in `result`; otherwise the block's segment.
bool alloc_high(Driver& d, std::uint16_t paragraphs, std::uint16_t& result);

inline constexpr std::uint16_t kWorkBufferParagraphs = 0x400;  // 16 KB
inline constexpr std::uint16_t kWorkBufferUpperOffset = 0x2000;

}  // namespace doz::driver
