// The host side of the simulated PC: loads the driver image into a DOS block, calls
// init_driver through the header's entry jump, and calls operations through the
// EntryTable read back from memory, exactly as a host program would.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "driver/dispatch.h"
#include "driver/driver.h"
#include "host/host_memory.h"
#include "platform/pc.h"

namespace doz::host {

struct SessionOptions {
  platform::PcConfig pc;
  // Free paragraphs left in the DOS arena once the image is loaded; the arena ends
  // where that leaves it. Unset: the arena reaches the configured end.
  std::optional<std::uint16_t> dos_memory;
  std::uint16_t signature = 0xA55A;  // host_signature of the first init_driver call
};

struct InitAnswer {
  std::uint16_t result = 0;
  std::uint16_t driver_code = 0;
  platform::Far table;
  std::uint16_t device_word = 0;
};

class Session {
 public:
  // Loads and initialises the driver. Fails (returns null, with `error` set) only when
  // the arena cannot hold the image or the requested memory.
  static std::unique_ptr<Session> create(const SessionOptions& options, std::string& error);

  platform::Pc& pc() { return *pc_; }
  Driver& driver() { return *driver_; }
  HostMemory& host_memory() { return host_; }
  std::uint16_t code_segment() const { return code_segment_; }
  const InitAnswer& last_init() const { return init_; }

  // Calls init_driver again with a fresh InitBlock whose device_word is `device_word`.
  InitAnswer init(std::uint16_t signature, std::uint16_t device_word = 0);

  // Calls the operation at `index` of the EntryTable with its word arguments.
  driver::OpResult call(int index, const std::uint16_t* words);

 private:
  Session(const platform::PcConfig& config, std::uint16_t code_segment);

  std::unique_ptr<platform::Pc> pc_;
  std::uint16_t code_segment_;
  std::unique_ptr<Driver> driver_;
  HostMemory host_;
  InitAnswer init_;
};

}  // namespace doz::host
