// A snapshot of the simulated PC's whole memory, for tests that an operation writes
// nothing outside display memory, the driver's blocks and the host words it is given.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <doz/platform/far.h>
#include <doz/platform/memory.h>

namespace doz::testing {

class MemoryGuard {
 public:
  explicit MemoryGuard(const platform::Memory& memory)
      : memory_(memory), before_(memory.data(), memory.data() + platform::kMemorySize) {}

  // Linear bytes [start, start + bytes) may change.
  void allow(std::uint32_t start, std::uint32_t bytes) { allowed_.emplace_back(start, start + bytes); }
  void allow_display() { allow(std::uint32_t{platform::kDisplaySegment} << 4, platform::kDisplaySize); }
  void allow_block(std::uint16_t segment, std::uint32_t bytes) { allow(std::uint32_t{segment} << 4, bytes); }

  // The first changed byte outside the allowed ranges.
  std::optional<std::uint32_t> stray_write() const {
    const std::uint8_t* now = memory_.data();
    for (std::uint32_t i = 0; i < platform::kMemorySize; ++i) {
      if (now[i] == before_[i] || is_allowed(i)) continue;
      return i;
    }
    return std::nullopt;
  }

  // Forgets the allowed ranges and takes a new snapshot.
  void reset() {
    allowed_.clear();
    std::memcpy(before_.data(), memory_.data(), platform::kMemorySize);
  }

 private:
  bool is_allowed(std::uint32_t i) const {
    for (const auto& [lo, hi] : allowed_)
      if (i >= lo && i < hi) return true;
    return false;
  }

  const platform::Memory& memory_;
  std::vector<std::uint8_t> before_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> allowed_;
};

}  // namespace doz::testing
