// The real image's display and block bytes: display memory through FS, which every entry
// stub loads with the segment just below the display (so that offset 16 is B000:0000),
// and the DOS block last selected with Pc::block through GS, loaded the same way.
#pragma once
#include <cstdint>

namespace doz::platform {

using DisplayByte = __attribute__((address_space(257))) std::uint8_t;
using BlockByte = __attribute__((address_space(256))) std::uint8_t;

// Where B000:0000 lies in the FS segment, and a block's first byte in the GS segment:
// one paragraph in, so that no pointer to these bytes is a null pointer.
inline constexpr std::uint16_t kSegmentBias = 16;

}  // namespace doz::platform

// Display memory as the compiler sees it: a symbol the linker script places at
// kSegmentBias in FS.
extern "C" doz::platform::DisplayByte doz_display_memory[];
