// The native driver and the real image (doz.drv under emulation) in lock-step: a twin
// for the byte-driven host programs, and scripts run statement by statement on both.
// After every call the result (or result lines), display memory, the answers written
// for the host, the trace, the console and all other memory outside the image's own
// block must be the same. Used by the lock-step fuzzer and its corpus replay.
#pragma once
#ifdef DOZ_HAVE_IMAGE
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <doz/host/session.h>

#include "support/call_program.h"

namespace doz::testing {

// Both sessions, and what they may differ in by design.
class SessionPair;

// The real image as the table program's twin; the program's session is the native one.
class ImageTwin : public Twin {
 public:
  ImageTwin();
  ~ImageTwin() override;
  ImageTwin(const ImageTwin&) = delete;
  ImageTwin& operator=(const ImageTwin&) = delete;

  void adjust(host::SessionOptions& options) override;
  std::string start(const host::SessionOptions& options, host::Session& first) override;
  bool readable(std::uint16_t segment) const override;
  bool writable(std::uint32_t linear) const override;
  Span call(int index, const std::uint16_t* words) override;
  std::string compare(int index, const std::uint16_t* words, const driver::OpResult& first) override;

  // The twin's session, once started (for tests that plant a difference).
  host::Session& session();

 private:
  std::unique_ptr<SessionPair> pair_;
  driver::OpResult result_;  // the twin's result of the last call
  int calls_ = 0;
};

// Runs at most `max_statements` statements of the script on both drivers, comparing
// after each. Empty when the script does not parse or both agree throughout; otherwise
// the first difference. Far addresses the script names are kept off the image's block
// (reads) and the emulator's call area (answers), which the sessions do not share;
// init_driver statements are left out (each image reports its own size and resizes its
// block to it), the exchange being compared when the sessions are made.
std::string lockstep_script(std::string_view text, int max_statements);

}  // namespace doz::testing

#endif  // DOZ_HAVE_IMAGE
