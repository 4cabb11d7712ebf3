// Trace lines are kept in order and optionally echoed as they happen.
#include <doz/platform/trace.h>

namespace doz::platform {

void Trace::add(std::string line) {
  if (echo_) std::fprintf(echo_, "trace: %s\n", line.c_str());
  lines_.push_back(std::move(line));
}

}  // namespace doz::platform
