// Compiled only into the image's forms of the driver (CMake's doz_plain_forms, where
// the project's namespace is renamed so that both forms link into the tests): runs a
// script as `doz run` would and keeps what it leaves behind.
#include "plain/plain_run.h"

#include <doz/host/script.h>
#include <doz/host/script_runner.h>
#include <doz/host/session.h>
#include <doz/platform/display.h>

static_assert(!doz::platform::kRoomForFastPaths, "this file belongs to the image's forms");

namespace plain_forms {

Run run(const std::string& script, std::optional<std::uint16_t> dos_memory) {
  Run r;
  std::vector<doz::host::Statement> statements;
  if (auto e = doz::host::parse_script(script, statements)) {
    r.error = doz::host::format_error("script", *e);
    return r;
  }
  doz::host::SessionOptions options;
  options.dos_memory = dos_memory;
  std::string error;
  auto session = doz::host::Session::create(options, error);
  if (!session) {
    r.error = error;
    return r;
  }
  for (const auto& st : statements) doz::host::run_statement(*session, st, r.lines);
  auto& pc = session->pc();
  r.trace = pc.trace().lines();
  const std::uint8_t* m = pc.memory().data();
  r.memory.assign(m, m + doz::platform::kMemorySize);
  return r;
}

}  // namespace plain_forms
