// Where the converter's operations go: a script being written, or a driver of its own
// (a session on the simulated PC) that draws them at once and whose pixels the host
// can read back, for the passes that are combined on the host.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <doz/host/session.h>

namespace doz::gerber {

class Canvas {
 public:
  virtual ~Canvas() = default;
  // One line of script: an operation and its arguments, or a comment.
  virtual void op(std::string_view line) = 0;
};

// Hands every line on to a function (the script's text, or the main screen).
class LineCanvas : public Canvas {
 public:
  explicit LineCanvas(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}
  void op(std::string_view line) override { sink_(line); }

 private:
  std::function<void(std::string_view)> sink_;
};

// A driver of its own that runs each line as `doz run` would.
class SessionCanvas : public Canvas {
 public:
  SessionCanvas();
  void op(std::string_view line) override;
  // The displayed rows, 90 bytes each, bit 0x80 leftmost.
  std::vector<std::uint8_t> rows();
  host::Session& session() { return *session_; }
  // The first line the reader refused (a converter fault), empty while none was.
  const std::string& fault() const { return fault_; }

 private:
  std::unique_ptr<host::Session> session_;
  int line_ = 0;
  std::string fault_;
  std::vector<std::string> answers_;
};

}  // namespace doz::gerber
