// Turns a string of bytes into a host session and a sequence of operation calls by
// table index, each checked by the memory guard. The table fuzzer feeds it fuzz input;
// the property tests feed it seeded random bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace doz::testing {

struct ProgramOutcome {
  std::string violation;  // empty when every call kept to its memory
  int calls = 0;          // calls made
  bool opened = false;    // whether the session could be made (arena large enough)
};

struct ProgramOptions {
  int max_calls = 256;
  std::string* log = nullptr;  // when set, receives one line per call: "name w0 w1 ..."
};

// Reads the bytes as: the arena's size and the video mode, the host's own DOS blocks,
// the host data, then one call after another until the bytes run out or `max_calls`
// calls were made.
ProgramOutcome run_program(const std::uint8_t* data, std::size_t size, const ProgramOptions& options = {});

}  // namespace doz::testing
