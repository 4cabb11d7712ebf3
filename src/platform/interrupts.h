// Holding interrupts off across a few stores that must be seen together (the write-mode
// switch). The simulated PC has no interrupts: the host's single thread is enough.
#pragma once

namespace doz::platform {

class InterruptsHeld {
 public:
  InterruptsHeld() = default;
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace doz::platform
