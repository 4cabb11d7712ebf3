// Memory that is not the real image's own, reached through ES: each access loads ES with
// the far address's segment and puts the driver's own segment back, so that string
// instructions the compiler emits keep finding ES equal to DS. Words are two byte
// accesses, so the second byte of a word at offset 0xFFFF comes from offset 0 of the
// same segment, as in the simulated PC.
#pragma once
#include <cstdint>

#include "platform/far.h"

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
    return static_cast<std::uint16_t>(read8(a) | (read8(a.plus(1)) << 8));
  }
  void write16(Far a, std::uint16_t v) {
    write8(a, static_cast<std::uint8_t>(v));
    write8(a.plus(1), static_cast<std::uint8_t>(v >> 8));
  }

  // Linear forms: the linear address as a segment and an offset below 16.
  std::uint8_t read8(std::uint32_t linear) const { return read8(far_of(linear)); }
  void write8(std::uint32_t linear, std::uint8_t v) { write8(far_of(linear), v); }
  std::uint16_t read16(std::uint32_t linear) const {
    return static_cast<std::uint16_t>(read8(linear) | (read8(linear + 1) << 8));
  }
  void write16(std::uint32_t linear, std::uint16_t v) {
    write8(linear, static_cast<std::uint8_t>(v));
    write8(linear + 1, static_cast<std::uint8_t>(v >> 8));
  }

 private:
  static Far far_of(std::uint32_t linear) {
    linear &= kMemorySize - 1;
    return Far{static_cast<std::uint16_t>(linear & 0xF), static_cast<std::uint16_t>(linear >> 4)};
  }
};

}  // namespace doz::platform
