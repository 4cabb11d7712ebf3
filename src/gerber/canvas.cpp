// A session that draws the converter's lines as they come.
#include "gerber/canvas.h"

#include <doz/host/picture.h>
#include <doz/host/script.h>
#include <doz/host/script_runner.h>

namespace doz::gerber {

SessionCanvas::SessionCanvas() {
  std::string error;
  session_ = host::Session::create({}, error);
  if (!session_) fault_ = "the simulated PC could not be set up: " + error;
}

void SessionCanvas::op(std::string_view line) {
  // Counted before any return, so a fault's number matches the lines passed in, blank ones
  // included.
  ++line_;
  if (!session_) return;
  host::Statement st;
  bool has = false;
  if (auto e = host::read_line(line, line_, st, has)) {
    // The first refusal is kept, with at most 60 bytes of its line; later lines still run.
    if (fault_.empty()) fault_ = "line " + std::to_string(line_) + ": " + e->message + ": " + std::string(line.substr(0, 60));
    return;
  }
  if (!has) return;
  answers_.clear();
  host::run_statement(*session_, st, answers_);
}

std::vector<std::uint8_t> SessionCanvas::rows() {
  // Without a session, a blank screen of 348 rows of 90 bytes, so callers can still index it.
  if (!session_) return std::vector<std::uint8_t>(348 * 90, 0);
  return host::screen_rows(session_->pc().display());
}

}  // namespace doz::gerber
