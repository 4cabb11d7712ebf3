// Test rigs: a simulated PC with the driver loaded through the host side, optionally
// opened, with typed access for tests and helpers to place host data.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <doz/driver/dispatch.h>
#include <doz/data/driver.h>
#include <doz/host/session.h>
#include <doz/platform/far.h>

namespace doz::testing {

struct RigOptions {
  std::uint16_t max_zoom = 1;
  bool open = true;  // open_graphics after loading
  host::SessionOptions session;
};

inline RigOptions with_zoom(std::uint16_t max_zoom) {
  RigOptions o;
  o.max_zoom = max_zoom;
  return o;
}
inline RigOptions closed() {
  RigOptions o;
  o.open = false;
  return o;
}

class Rig {
 public:
  explicit Rig(const RigOptions& options = {});

  host::Session& session() { return *session_; }
  Driver& d() { return session_->driver(); }
  platform::Pc& pc() { return session_->pc(); }
  platform::Memory& memory() { return pc().memory(); }
  std::uint8_t* fb() { return pc().display(); }

  // Calls by table index through the EntryTable, exactly as a host does.
  driver::OpResult call(int index, std::initializer_list<std::uint16_t> words);

  // Host memory for data the driver reads or writes; lives until the rig dies.
  platform::Far place_bytes(const std::vector<std::uint8_t>& bytes);
  platform::Far place_words(const std::vector<std::uint16_t>& words);
  platform::Far place_counted(const std::string& text);
  platform::Far place_zstring(const std::string& text);
  platform::Far reserve(std::uint32_t bytes);

  // Sets a window of the whole screen at offset (0, 0), zoom 1.
  void whole_screen_window();
  void clear_screen();

 private:
  std::unique_ptr<host::Session> session_;
};

}  // namespace doz::testing
