// Holding interrupts off across a few stores that must be seen together (the write-mode
// switch): the flags are saved, interrupts disabled, and the saved flags restored.
#pragma once
#include <cstdint>

namespace doz::platform {

class InterruptsHeld {
 public:
  InterruptsHeld() { __asm__ volatile("pushfl\n\tpopl %0\n\tcli" : "=r"(flags_) : : "memory"); }
  ~InterruptsHeld() { __asm__ volatile("pushl %0\n\tpopfl" : : "r"(flags_) : "memory", "cc"); }
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;

 private:
  std::uint32_t flags_;
};

}  // namespace doz::platform
