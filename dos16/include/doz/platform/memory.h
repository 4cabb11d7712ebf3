// Memory that is not the real image's own, reached through ES: each access loads ES with
// the far address's segment and puts the driver's own segment back, so that string
// instructions the compiler emits keep finding ES equal to DS. A word at offset 0xFFFF
// is two byte accesses, its second byte from offset 0 of the same segment, as in the
// simulated PC.
#pragma once
#include <cstdint>

#include <doz/platform/far.h>

namespace doz::platform {

class Memory {
 public:
  std::uint8_t read8(Far a) const {
    std::uint8_t v;
    __asm__ volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovb %%es:(%2), %0\n\tpopw %%es"
                     : "=q"(v) : "r"(a.segment), "r"(std::uint32_t{a.offset}) : "memory");
    return v;
  }
  void write8(Far a, std::uint8_t v) {
    __asm__ volatile("pushw %%es\n\tmovw %w0, %%es\n\tmovb %2, %%es:(%1)\n\tpopw %%es"
                     : : "r"(a.segment), "r"(std::uint32_t{a.offset}), "q"(v) : "memory");
  }
  std::uint16_t read16(Far a) const {
    if (a.offset == 0xFFFF) return static_cast<std::uint16_t>(read8(a) | (read8(a.plus(1)) << 8));
    std::uint16_t v;
    __asm__ volatile("pushw %%es\n\tmovw %w1, %%es\n\tmovw %%es:(%2), %0\n\tpopw %%es"
                     : "=r"(v) : "r"(a.segment), "r"(std::uint32_t{a.offset}) : "memory");
    return v;
  }
  void write16(Far a, std::uint16_t v) {
    if (a.offset == 0xFFFF) {
      write8(a, static_cast<std::uint8_t>(v));
      write8(a.plus(1), static_cast<std::uint8_t>(v >> 8));
      return;
    }
    __asm__ volatile("pushw %%es\n\tmovw %w0, %%es\n\tmovw %2, %%es:(%1)\n\tpopw %%es"
                     : : "r"(a.segment), "r"(std::uint32_t{a.offset}), "r"(v) : "memory");
  }

  // Linear forms: the linear address as a segment and an offset below 16.
  std::uint8_t read8(std::uint32_t linear) const { return read8(far_of(linear)); }
  void write8(std::uint32_t linear, std::uint8_t v) { write8(far_of(linear), v); }
  // A word's two bytes are consecutive linear bytes: the offset below 16 never wraps.
  std::uint16_t read16(std::uint32_t linear) const { return read16(far_of(linear)); }
  void write16(std::uint32_t linear, std::uint16_t v) { write16(far_of(linear), v); }

 private:
  static Far far_of(std::uint32_t linear) {
    linear &= kMemorySize - 1;
    return Far{static_cast<std::uint16_t>(linear & 0xF), static_cast<std::uint16_t>(linear >> 4)};
  }
};

}  // namespace doz::platform
