// Trace lines are kept in order, up to their limit, and optionally echoed as they happen.
#include <doz/platform/trace.h>

namespace doz::platform {

void Trace::add(std::string line) {
  if (echo_) std::fprintf(echo_, "trace: %s\n", line.c_str());
  if (!keep_ || cut_) return;
  if (line.size() + 1 > limit_ - kept_bytes_ || kept_bytes_ > limit_) {
    cut_ = true;
    lines_.push_back("trace cut here: its lines passed " + std::to_string(limit_) + " bytes");
    return;
  }
  kept_bytes_ += line.size() + 1;
  lines_.push_back(std::move(line));
}

}  // namespace doz::platform
