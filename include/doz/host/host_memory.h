// The host's own memory in the simulated PC, below the DOS arena: where the host side
// puts the InitBlock, strings, point lists, bitmaps and the words the driver writes
// back. A bump allocator, emptied between operations.
#pragma once
#include <cstdint>
#include <optional>

#include <doz/platform/far.h>
#include <doz/platform/memory.h>

namespace doz::host {

class HostMemory {
 public:
  static constexpr std::uint16_t kFirstSegment = 0x0100;
  static constexpr std::uint16_t kEndSegment = 0x2000;  // the DOS arena starts here

  explicit HostMemory(platform::Memory& memory) : memory_(memory) {}

  // A paragraph-aligned block of `bytes` at offset 0, zero-filled; none when full.
  std::optional<platform::Far> allocate(std::uint32_t bytes);
  void reset() { next_ = kFirstSegment; }

  platform::Memory& memory() { return memory_; }

 private:
  platform::Memory& memory_;
  std::uint16_t next_ = kFirstSegment;
};

}  // namespace doz::host
