// libFuzzer target running the native driver and the real image (doz.drv under
// emulation) side by side. The first byte chooses: even, the rest is a host program as
// the table fuzzer reads it (tests/support/call_program.h); odd, the rest is a script
// as the script fuzzer reads it. After every call both must agree (result or result
// lines, display memory, the answers written, trace, console, all shared memory), the
// native side must pass the memory guard and the image its emulator's checks; the
// first difference aborts with a report of the call and the bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/call_program.h"
#include "support/lockstep.h"

namespace {

// The calls before the failing one, at most the last `most` of them.
std::string last_lines(const std::string& log, int most) {
  std::size_t at = log.size();
  for (int n = 0; n <= most && at > 0; ++n) {
    const std::size_t nl = log.rfind('\n', at - 1);
    if (nl == std::string::npos) return log;
    if (n < most) at = nl;
    else return log.substr(nl + 1);
  }
  return log.substr(at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool verbose = std::getenv("DOZ_FUZZ_LOG") != nullptr;
  if (data[0] & 1) {
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (verbose) std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    const std::string d = doz::testing::lockstep_script(text, 64);
    if (!d.empty()) {
      std::fprintf(stderr, "%s\n", d.c_str());
      std::abort();
    }
    return 0;
  }
  std::string log;
  doz::testing::ImageTwin twin;
  doz::testing::ProgramOptions options;
  options.log = &log;
  options.twin = &twin;
  const doz::testing::ProgramOutcome outcome = doz::testing::run_program(data + 1, size - 1, options);
  if (verbose) std::fprintf(stderr, "%s", log.c_str());
  if (!outcome.violation.empty()) {
    if (!verbose) std::fprintf(stderr, "calls up to it (the last 20):\n%s", last_lines(log, 20).c_str());
    std::fprintf(stderr, "%s\n", outcome.violation.c_str());
    std::abort();
  }
  return 0;
}
