// The real driver image (doz.drv) run under an x86 emulator as a host would run it: the
// MZ load module placed in the simulated PC's memory with its relocations applied, far
// calls into its entry points, and its int 21h, int 10h and port writes serviced by the
// same simulated PC the native driver uses. A write guard fails the run on any write
// into the image's code part, or outside display memory, the image's data part, the DOS
// blocks it holds and the host words the call lets it write. Used by `doz run --image`,
// the differential tests and the lock-step fuzzer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <doz/emulator/mz_file.h>
#include <doz/error.h>
#include <doz/host/session.h>
#include <doz/platform/pc.h>

namespace doz::emulator {

class RealImage : public host::ImageEngine {
 public:
  explicit RealImage(MzFile file);
  ~RealImage() override;
  RealImage(const RealImage&) = delete;
  RealImage& operator=(const RealImage&) = delete;

  // Reads and checks the file; throws doz::Error when it is not an image to run.
  static std::shared_ptr<RealImage> open(const std::string& path);
  // The same for the program's existing callers: none, with `error` set, on failure.
  static std::shared_ptr<RealImage> open(const std::string& path, std::string& error);

  std::uint16_t load_paragraphs() const override { return file_.load_paragraphs(); }
  void load(platform::Pc& pc, std::uint16_t code_segment, std::uint16_t paragraphs) override;
  std::uint32_t far_call(platform::Far entry, const std::uint16_t* words, int count, driver::ResultKind result,
                         const std::vector<host::WritableRange>& writable) override;
  const std::string& failure() const override { return failure_; }

  // The longest a call may run before it fails [microseconds]; 0: no limit. A limit
  // costs a timer thread per call (about 0.1 ms); callers with a watchdog of their own
  // (the lock-step fuzzer) go without.
  void time_limit(std::uint64_t microseconds) { time_limit_ = microseconds; }

  // Counting executed instructions (each repetition of a string instruction counts
  // once) slows emulation; off by default.
  void count_instructions(bool on) { counting_ = on; }
  // Instructions of the last call, when counting.
  std::uint64_t instructions() const { return instructions_; }
  // The most of its own stack the image used in any call so far [bytes]: from the
  // stack pointer of its first write of a call down to the lowest it pushed at.
  std::uint32_t deepest_stack() const { return deepest_stack_; }

  const MzFile& file() const { return file_; }

  // For tests of a host that calls the driver from an interrupt handler: at the first
  // BIOS or DOS service a later call asks for, the emulator interrupts that call as a
  // hardware interrupt would and far-calls the routine at `entry` (an offset in the
  // image's code segment) with `words`, on the interrupted call's stack; its iret then
  // resumes the interrupted call, with AX and DX put back as a handler would.
  void nest_in_next_call(std::uint16_t entry, std::vector<std::uint16_t> words, driver::ResultKind result);
  struct NestedOutcome {
    bool returned = false;   // the nested call came back to the handler
    std::uint32_t dx_ax = 0; // what it answered
    std::string kept;        // empty when it kept every register, else which did not
  };
  const NestedOutcome& nested() const { return nested_; }

  struct Machine;

 private:
  MzFile file_;
  std::unique_ptr<Machine> machine_;
  std::string failure_;
  std::uint64_t time_limit_ = 30'000'000;
  bool counting_ = false;
  std::uint64_t instructions_ = 0;
  std::uint32_t deepest_stack_ = 0;
  NestedOutcome nested_;
};

}  // namespace doz::emulator
