// fill_rect in the OR write mode, by hand for the real image (dos16/include/doz/platform/
// world_fill.h): a rectangle of one row at zoom 1 that maps onto the screen is cut at the
// clip window and its span written here; every other goes on to the general routine.
#include <cstddef>
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/world_fill.h>
#include "raster/frame_buffer.h"
#include "state/world_rect.h"

extern "C" void doz_or_world_rect_general(doz::Driver& d, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                                          std::int16_t y2) {
  doz::state::world_rect<doz::raster::OrOp>(d, x1, y1, x2, y2);
}

namespace {
constexpr std::size_t kState = offsetof(doz::Driver, state);
}  // namespace

// Called as the general routine is (the driver in EAX, x1 in EDX, y1 in ECX, x2 and y2 on
// the stack). The cuts and the mapping are those of world_rect: max(x1, xmin) - xmin and
// min(x2, xmax) - xmin moved by the screen offset, in 16-bit arithmetic; a rectangle that
// misses the window is left at once, one reaching off the screen goes to the general
// routine. The span: the left edge mask, the whole bytes (a byte, a word, then dwords),
// the right edge mask; a span in one byte gets both masks at once.
extern "C" [[gnu::naked]] void doz_or_world_rect(doz::Driver&, std::int16_t, std::int16_t, std::int16_t,
                                                 std::int16_t) {
  __asm__(
      "cmpw 8(%%esp), %%cx\n\t"  // one row?
      "jne doz_or_world_rect_general\n\t"
      "cmpw $1, %c[zoom](%%eax)\n\t"
      "jne doz_or_world_rect_general\n\t"
      "pushl %%ebx\n\t"
      "pushl %%edi\n\t"
      "movl 12(%%esp), %%edi\n\t"  // x2
      "cmpw %%di, %%dx\n\t"
      "jg 8f\n\t"
      "cmpw %c[xmax](%%eax), %%dx\n\t"
      "jg 8f\n\t"
      "cmpw %c[xmin](%%eax), %%di\n\t"
      "jl 8f\n\t"
      "cmpw %c[ymin](%%eax), %%cx\n\t"
      "jl 8f\n\t"
      "cmpw %c[ymax](%%eax), %%cx\n\t"
      "jg 8f\n\t"
      "cmpw %c[xmax](%%eax), %%di\n\t"  // right = min(x2, xmax) - xmin + offset.x
      "jle 1f\n\t"
      "movw %c[xmax](%%eax), %%di\n"
      "1:\n\t"
      "movw %%dx, %%bx\n\t"  // left = max(x1, xmin) - xmin + offset.x
      "cmpw %c[xmin](%%eax), %%bx\n\t"
      "jge 2f\n\t"
      "movw %c[xmin](%%eax), %%bx\n"
      "2:\n\t"
      "subw %c[xmin](%%eax), %%bx\n\t"
      "addw %c[ox](%%eax), %%bx\n\t"
      "subw %c[xmin](%%eax), %%di\n\t"
      "addw %c[ox](%%eax), %%di\n\t"
      "cmpw %%di, %%bx\n\t"
      "ja 7f\n\t"
      "cmpw $719, %%di\n\t"
      "ja 7f\n\t"
      "subw %c[ymin](%%eax), %%cx\n\t"  // row = y1 - ymin + offset.y
      "addw %c[oy](%%eax), %%cx\n\t"
      "cmpw $351, %%cx\n\t"
      "ja 6f\n\t"
      "movzwl %%cx, %%ecx\n\t"
      "movw %c[rows](,%%ecx,2), %%cx\n\t"
      "addw %c[fb](%%eax), %%cx\n\t"  // the row's first byte
      "movl %%ebx, %%edx\n\t"
      "andl $7, %%edx\n\t"
      "movb %c[left](%%edx), %%al\n\t"
      "movl %%edi, %%edx\n\t"
      "andl $7, %%edx\n\t"
      "movb %c[right](%%edx), %%ah\n\t"
      "shrw $3, %%bx\n\t"
      "shrw $3, %%di\n\t"
      "addw %%cx, %%bx\n\t"  // the span's first byte
      "addw %%cx, %%di\n\t"  // and its last
      "cmpw %%di, %%bx\n\t"
      "je 5f\n\t"
      "orb %%al, %%fs:(%%bx)\n\t"
      "orb %%ah, %%fs:(%%di)\n\t"
      "movw %%di, %%cx\n\t"
      "leaw 1(%%bx), %%di\n\t"
      "subw %%di, %%cx\n\t"  // whole bytes
      "pushw %%es\n\t"
      "pushw %%fs\n\t"
      "popw %%es\n\t"
      "movl $-1, %%eax\n\t"
      "shrw $1, %%cx\n\t"
      "jnc 3f\n\t"
      "stosb %%al, %%es:(%%di)\n"
      "3:\n\t"
      "shrw $1, %%cx\n\t"
      "jnc 4f\n\t"
      "stosw %%ax, %%es:(%%di)\n"
      "4:\n\t"
      "rep stosl %%eax, %%es:(%%di)\n\t"
      "popw %%es\n"
      "8:\n\t"
      "popl %%edi\n\t"
      "popl %%ebx\n\t"
      "retl\n"
      "5:\n\t"
      "andb %%ah, %%al\n\t"
      "orb %%al, %%fs:(%%bx)\n\t"
      "jmp 8b\n"
      "6:\n\t"
      "movl 16(%%esp), %%ecx\n"  // y1 again: it equals y2
      "7:\n\t"
      "popl %%edi\n\t"
      "popl %%ebx\n\t"
      "jmp doz_or_world_rect_general"
      :
      : [zoom] "i"(kState + offsetof(doz::state::DrawState, zoom)),
        [xmin] "i"(kState + offsetof(doz::state::DrawState, window) + offsetof(doz::state::ClipWindow, xmin)),
        [ymin] "i"(kState + offsetof(doz::state::DrawState, window) + offsetof(doz::state::ClipWindow, ymin)),
        [xmax] "i"(kState + offsetof(doz::state::DrawState, window) + offsetof(doz::state::ClipWindow, xmax)),
        [ymax] "i"(kState + offsetof(doz::state::DrawState, window) + offsetof(doz::state::ClipWindow, ymax)),
        [ox] "i"(kState + offsetof(doz::state::DrawState, offset) + offsetof(doz::state::Point, x)),
        [oy] "i"(kState + offsetof(doz::state::DrawState, offset) + offsetof(doz::state::Point, y)),
        [fb] "i"(offsetof(doz::Driver, fb)), [rows] "i"(doz::raster::RowTable.data()),
        [left] "i"(doz::raster::LeftEdgeMasks.data()), [right] "i"(doz::raster::RightEdgeMasks.data()));
}
