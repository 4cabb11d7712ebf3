// Holding interrupts off across a few stores that must be seen together (the write-mode
// switch). The simulated PC has no interrupts: the host's single thread is enough.
#pragma once

namespace doz::platform {

class InterruptsHeld {
 public:
  // Not trivial, so that a guard held only for its scope is not an unused variable.
  InterruptsHeld() {}
  ~InterruptsHeld() {}
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace doz::platform
