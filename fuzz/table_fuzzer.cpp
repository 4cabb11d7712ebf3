// libFuzzer target over the table of operations: each input is a host session and a
// sequence of calls by table index (see tests/support/call_program.h); a call that
// writes outside its memory, or leaves the DOS arena broken or leaking, aborts. With
// DOZ_FUZZ_ARENA set, the host's addresses reach the arena's control blocks too, and
// what counts is that every call returns and no sanitizer fires.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/call_program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool verbose = std::getenv("DOZ_FUZZ_LOG") != nullptr;
  std::string log;
  doz::testing::ProgramOptions options;
  if (verbose) options.log = &log;
  // DOZ_FUZZ_ARENA: host addresses reach the DOS control blocks as well.
  static const bool arena = std::getenv("DOZ_FUZZ_ARENA") != nullptr;
  options.arena_writes = arena;
  const doz::testing::ProgramOutcome outcome = doz::testing::run_program(data, size, options);
  if (verbose) std::fprintf(stderr, "%s", log.c_str());
  if (!outcome.violation.empty()) {
    std::fprintf(stderr, "memory guard: %s\n", outcome.violation.c_str());
    std::abort();
  }
  return 0;
}
