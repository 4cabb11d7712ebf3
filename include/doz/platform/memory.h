// The 1 MiB memory of the simulated PC. Byte and word accessors wrap at 1 MiB, as
// the real-mode address space does; words are little-endian.
#pragma once
#include <cstdint>
#include <memory>

#include <doz/platform/far.h>

namespace doz::platform {

class Memory {
 public:
  Memory();

  std::uint8_t read8(std::uint32_t linear) const { return bytes_[linear & (kMemorySize - 1)]; }
  void write8(std::uint32_t linear, std::uint8_t v) { bytes_[linear & (kMemorySize - 1)] = v; }
  std::uint16_t read16(std::uint32_t linear) const {
    linear &= kMemorySize - 1;
    // Below the last byte both bytes are read from one place, which the compiler can
    // make a single load of.
    if (linear != kMemorySize - 1) {
      const std::uint8_t* p = bytes_.get() + linear;
      return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    return static_cast<std::uint16_t>(read8(linear) | (read8(linear + 1) << 8));
  }
  void write16(std::uint32_t linear, std::uint16_t v) {
    write8(linear, static_cast<std::uint8_t>(v));
    write8(linear + 1, static_cast<std::uint8_t>(v >> 8));
  }

  // Far forms: the second byte of a word at offset 0xFFFF is at offset 0 of the
  // same segment, as a real-mode word access through a segment register wraps.
  std::uint8_t read8(Far a) const { return read8(a.linear()); }
  void write8(Far a, std::uint8_t v) { write8(a.linear(), v); }
  std::uint16_t read16(Far a) const {
    // Inside the segment the two bytes are neighbours in linear memory too: one read.
    if (a.offset != 0xFFFF) return read16(a.linear());
    return static_cast<std::uint16_t>(read8(a) | (read8(a.plus(1)) << 8));
  }
  void write16(Far a, std::uint16_t v) {
    write8(a, static_cast<std::uint8_t>(v));
    write8(a.plus(1), static_cast<std::uint8_t>(v >> 8));
  }

  // Direct access for blocks known to lie wholly inside the 1 MiB (display memory,
  // the driver's DOS blocks below the display segment).
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
};

}  // namespace doz::platform
