// The TextBuffer copy of a zero-terminated host string, made by the zero-terminated
// forms of bitmap text and stroke text before they draw from it.
#pragma once
#include <cstdint>

#include <doz/data/driver.h>
#include <doz/platform/far.h>

namespace doz::text {

inline constexpr std::uint16_t kTextBufferCharacters = 255;

// Copies into d.text.buffer (count byte, then the characters) the bytes of `text` before
// its first 0 byte among the first limit + 1 (at most 255); when none of them is 0 all of
// them are taken. A negative limit (as a signed word) is refused: the buffer is left
// empty and the host string is not read. Reads wrap within the string's segment.
void copy_to_text_buffer(Driver& d, std::uint16_t limit, platform::Far text);

}  // namespace doz::text
