// The ordered record of every platform service call the driver makes (DOS, video
// BIOS, port output), for tests and for `doz run --trace`.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace doz::platform {

class Trace {
 public:
  // Appends one line, without the "trace: " prefix that echoing adds.
  void add(std::string line);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }
  // When set, every line is also written to the stream as "trace: LINE".
  void echo_to(std::FILE* stream) { echo_ = stream; }

 private:
  std::vector<std::string> lines_;
  std::FILE* echo_ = nullptr;
};

}  // namespace doz::platform
