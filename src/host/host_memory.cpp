// The host's bump allocator.
#include <doz/host/host_memory.h>

namespace doz::host {

std::optional<platform::Far> HostMemory::allocate(std::uint32_t bytes) {
  // Space is handed out in whole 16-byte paragraphs, so 17 bytes take two.
  const std::uint32_t paragraphs = (bytes + 15) / 16;
  // The size test also refuses requests so large that bytes + 15 wrapped above.
  if (bytes > 0xFFFF || paragraphs > std::uint32_t{kEndSegment} - next_) return std::nullopt;
  const platform::Far at{0, next_};
  for (std::uint32_t i = 0; i < paragraphs * 16; ++i) memory_.write8(at.linear() + i, 0);
  next_ = static_cast<std::uint16_t>(next_ + paragraphs);
  return at;
}

}  // namespace doz::host
