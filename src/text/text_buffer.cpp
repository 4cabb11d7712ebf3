// The TextBuffer copy of a zero-terminated host string. Called by the zero-terminated
// forms of bitmap text and stroke text.
#include "text/text_buffer.h"

namespace doz::text {

void copy_to_text_buffer(Driver& d, std::uint16_t limit, platform::Far text) {
  std::uint8_t* buffer = d.text.buffer.data();
  buffer[0] = 0;
  if (static_cast<std::int16_t>(limit) < 0) return;
  const std::uint16_t examine = limit >= kTextBufferCharacters ? kTextBufferCharacters : static_cast<std::uint16_t>(limit + 1);
  const platform::Memory& memory = d.pc->memory();
  std::uint16_t count = 0;
  while (count < examine) {
    const std::uint8_t c = memory.read8(text.plus(count));
    if (c == 0) break;
    buffer[1 + count] = c;
    ++count;
  }
  buffer[0] = static_cast<std::uint8_t>(count);
}

}  // namespace doz::text
