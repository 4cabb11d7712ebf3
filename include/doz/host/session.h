// The host side of the simulated PC: loads the driver image into a DOS block, calls
// init_driver through the header's entry jump, and calls operations through the
// EntryTable read back from memory, exactly as a host program would.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <doz/data/driver.h>
#include <doz/driver/dispatch.h>
#include <doz/error.h>
#include <doz/host/host_memory.h>
#include <doz/platform/pc.h>

namespace doz::host {

// Memory the host lets an image write during one call: the words it passes for answers.
struct WritableRange {
  platform::Far at;
  std::uint16_t bytes = 0;
};

// Another implementation of the driver image behind the same entry points, such as the
// real image under emulation (doz run --image). The session loads it into the PC's
// memory and far-calls its entry points; it services DOS, BIOS and ports with the PC.
class ImageEngine {
 public:
  virtual ~ImageEngine() = default;
  // The paragraphs a host allocates to load the image into.
  virtual std::uint16_t load_paragraphs() const = 0;
  // Writes the image at code_segment:0 with its segment references fixed up; the
  // session has allocated `paragraphs` there.
  virtual void load(platform::Pc& pc, std::uint16_t code_segment, std::uint16_t paragraphs) = 0;
  // A far call to `entry` with `count` words pushed in order; answers DX:AX. The
  // result kind says which of AX and DX the routine may change.
  virtual std::uint32_t far_call(platform::Far entry, const std::uint16_t* words, int count,
                                 driver::ResultKind result, const std::vector<WritableRange>& writable) = 0;
  // What went wrong in a call (a write outside the image's memory, a fault, a register
  // not kept), empty while nothing did. The first failure stays.
  virtual const std::string& failure() const = 0;
};

struct SessionOptions {
  platform::PcConfig pc;
  // Free paragraphs left in the DOS arena once the image is loaded; the arena ends
  // where that leaves it. Unset: the arena reaches the configured end.
  std::optional<std::uint16_t> dos_memory;
  std::uint16_t signature = 0xA55A;  // host_signature of the first init_driver call
  // The image to run instead of the native driver; none: the native driver.
  std::shared_ptr<ImageEngine> image;
  // Paragraphs of the block the image is loaded into; unset: what the image asks for.
  // Two sessions with the same block size see the same DOS arena.
  std::optional<std::uint16_t> image_paragraphs;
};

struct InitAnswer {
  std::uint16_t result = 0;
  std::uint16_t driver_code = 0;
  platform::Far table;
  std::uint16_t device_word = 0;
};

class Session {
 public:
  // Loads and initialises the driver. Throws doz::Error only when the arena cannot hold
  // the image or the requested memory.
  static std::unique_ptr<Session> create(const SessionOptions& options = {});
  // The same for the program's existing callers: null, with `error` set, on failure.
  static std::unique_ptr<Session> create(const SessionOptions& options, std::string& error);

  platform::Pc& pc() { return *pc_; }
  // The native driver. A session running another image has none: throws doz::Error.
  Driver& driver();
  bool native() const { return image_ == nullptr; }
  // Empty, or what went wrong in the other image (ImageEngine::failure).
  std::string failure() const { return image_ ? image_->failure() : std::string(); }
  HostMemory& host_memory() { return host_; }
  std::uint16_t code_segment() const { return code_segment_; }
  const InitAnswer& last_init() const { return init_; }

  // Calls init_driver again with a fresh InitBlock whose device_word is `device_word`.
  InitAnswer init(std::uint16_t signature, std::uint16_t device_word = 0);

  // Calls the operation at `index` of the EntryTable with its word arguments.
  driver::OpResult call(int index, const std::uint16_t* words);

 private:
  Session(const platform::PcConfig& config, std::uint16_t code_segment, std::shared_ptr<ImageEngine> image);
  // The call into the real image, apart from `call` so that the native path keeps no
  // frame of its own.
  driver::OpResult call_image(int index, std::uint16_t routine, const std::uint16_t* words);

  std::unique_ptr<platform::Pc> pc_;
  std::uint16_t code_segment_;
  std::shared_ptr<ImageEngine> image_;
  std::unique_ptr<Driver> driver_;
  HostMemory host_;
  InitAnswer init_;
};

}  // namespace doz::host
