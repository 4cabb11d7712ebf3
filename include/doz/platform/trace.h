// The ordered record of every platform service call the driver makes (DOS, video
// BIOS, port output), for tests and for `doz run --trace`. What is kept can be turned
// off (a run that was not asked for its trace keeps none) and capped in bytes.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace doz::platform {

class Trace {
 public:
  // Appends one line, without the "trace: " prefix that echoing adds.
  void add(std::string line);
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines kept so far, handed over; the trace keeps none of them.
  std::vector<std::string> take_lines() {
    std::vector<std::string> taken = std::move(lines_);
    lines_.clear();
    kept_bytes_ = 0;
    return taken;
  }
  void clear() {
    lines_.clear();
    kept_bytes_ = 0;
    cut_ = false;
  }
  // When set, every line is also written to the stream as "trace: LINE".
  void echo_to(std::FILE* stream) { echo_ = stream; }
  // Whether lines are kept (echoing goes on either way); on at first.
  void keep(bool on) { keep_ = on; }
  // The most bytes of lines kept; past it one last line says that the rest was left
  // out, and nothing more is kept.
  void limit(std::size_t bytes) { limit_ = bytes; }
  bool cut() const { return cut_; }

 private:
  std::vector<std::string> lines_;
  std::FILE* echo_ = nullptr;
  bool keep_ = true;
  bool cut_ = false;
  std::size_t limit_ = static_cast<std::size_t>(-1);
  std::size_t kept_bytes_ = 0;
};

}  // namespace doz::platform
