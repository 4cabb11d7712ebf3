// The real image's display and block bytes: display memory through FS, which every entry
// stub loads with the segment just below the display (so that offset 16 is B000:0000),
// and the DOS block last selected with Pc::block through GS, loaded the same way.
#pragma once
#include <cstdint>

namespace doz::platform {

// The image's code part is near its 64 KB limit: the larger drawing paths that only make
// a figure faster are left out, and the general ones draw the same pixels.
inline constexpr bool kRoomForFastPaths = false;

using DisplayByte = __attribute__((address_space(257))) std::uint8_t;
using BlockByte = __attribute__((address_space(256))) std::uint8_t;

// Where B000:0000 lies in the FS segment, and a block's first byte in the GS segment:
// one paragraph in, so that no pointer to these bytes is a null pointer.
inline constexpr std::uint16_t kSegmentBias = 16;

// Inverts `count` bytes of display memory from `p`: the whole bytes of an XOR span, two
// dwords a step, then the rest a byte at a time.
inline void invert_display(DisplayByte* p, std::uint16_t count) {
  auto di = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
  std::uint32_t pairs = count >> 3, rest = count & 7u;
  __asm__ volatile(
      "jecxz 2f\n"
      "1:\n\t"
      "notl %%fs:(%%edi)\n\t"
      "notl %%fs:4(%%edi)\n\t"
      "addl $8, %%edi\n\t"
      "loop 1b\n"
      "2:\n\t"
      "movl %2, %%ecx\n\t"
      "jecxz 4f\n"
      "3:\n\t"
      "notb %%fs:(%%edi)\n\t"
      "incl %%edi\n\t"
      "loop 3b\n"
      "4:"
      : "+D"(di), "+c"(pairs)
      : "r"(rest)
      : "memory", "cc");
}

}  // namespace doz::platform

// Display memory as the compiler sees it: a symbol the linker script places at
// kSegmentBias in FS.
extern "C" doz::platform::DisplayByte doz_display_memory[];
