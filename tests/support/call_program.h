// Turns a string of bytes into a host session and a sequence of operation calls by
// table index, each checked by the memory guard. The table fuzzer feeds it fuzz input;
// the property tests feed it seeded random bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <doz/driver/dispatch.h>
#include <doz/host/session.h>

#include "support/call_guard.h"

namespace doz::testing {

// A second driver that makes every call of the program as well (the real image, in the
// lock-step fuzzer). The program tells it each step and keeps the addresses it hands out
// to memory that is alike in both sessions.
class Twin {
 public:
  virtual ~Twin() = default;
  // Before the program's session is made: the options both sessions share.
  virtual void adjust(host::SessionOptions& options) = 0;
  // Once the host's blocks and data are in place in `first`: makes the twin's session
  // with the same memory. Empty, or why it could not.
  virtual std::string start(const host::SessionOptions& options, host::Session& first) = 0;
  // Whether the driver may be handed an address to read in `segment`: the 64 KB the
  // segment reaches hold the same bytes in both sessions.
  virtual bool readable(std::uint16_t segment) const = 0;
  // Whether the driver may be handed `linear` to write an answer at.
  virtual bool writable(std::uint32_t linear) const = 0;
  // Makes the call on the twin, before `first` makes it; what the twin's own host put
  // into memory for the call is copied into `first`: returns where.
  virtual Span call(int index, const std::uint16_t* words) = 0;
  // After both made the call: empty, or the first difference between them.
  virtual std::string compare(int index, const std::uint16_t* words, const driver::OpResult& first) = 0;
};

struct ProgramOutcome {
  std::string violation;  // empty when every call kept to its memory
  int calls = 0;          // calls made
  bool opened = false;    // whether the session could be made (arena large enough)
};

struct ProgramOptions {
  int max_calls = 256;
  std::string* log = nullptr;  // when set, receives one line per call: "name w0 w1 ..."
  Twin* twin = nullptr;        // when set, every call is made on it too and compared
  // Written addresses may also point at the DOS arena's control blocks, as a careless
  // host's may: the arena must survive any bytes there. The memory guard's findings are
  // then not reported (the host broke its own memory); every call must still return,
  // and the arena's services answer, without a sanitizer's complaint.
  bool arena_writes = false;
};

// Reads the bytes as: the arena's size and the video mode, the host's own DOS blocks,
// the host data, then one call after another until the bytes run out or `max_calls`
// calls were made. With a twin, a difference from it is the outcome's violation.
ProgramOutcome run_program(const std::uint8_t* data, std::size_t size, const ProgramOptions& options = {});

}  // namespace doz::testing
