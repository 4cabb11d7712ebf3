// The host side of every benchmark: a simulated PC with the driver loaded and opened
// through the EntryTable, calls by table index with a fixed word array (no allocation
// per call), host data placement and a count of the pixels a figure sets.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <doz/driver/dispatch.h>
#include <doz/data/driver.h>
#include <doz/driver/op_table.h>
#include <doz/host/session.h>
#include <doz/platform/far.h>

namespace doz::bench {

using Words = std::array<std::uint16_t, driver::kMaxOperationWords>;

// The table index of an operation, checked when the program is compiled.
consteval int op(std::string_view name) {
  const int index = driver::find_operation(name);
  if (index < 0) throw "no such operation";
  return index;
}

// Word arguments from plain integers: negative values pass as their 16-bit pattern.
inline Words words(std::initializer_list<int> values) {
  Words w{};
  std::size_t i = 0;
  for (int v : values) w[i++] = static_cast<std::uint16_t>(v);
  return w;
}
inline Words words(std::initializer_list<int> head, platform::Far far, std::initializer_list<int> tail = {}) {
  Words w{};
  std::size_t i = 0;
  for (int v : head) w[i++] = static_cast<std::uint16_t>(v);
  w[i++] = far.offset;
  w[i++] = far.segment;
  for (int v : tail) w[i++] = static_cast<std::uint16_t>(v);
  return w;
}

class BenchHost {
 public:
  // Loads the driver, opens it with `max_zoom` and sets a window over the whole screen
  // at offset (0, 0), all through the table.
  explicit BenchHost(std::uint16_t max_zoom = 1);

  Driver& d() { return session_->driver(); }
  std::uint8_t* fb() { return session_->pc().display(); }
  host::Session& session() { return *session_; }

  driver::OpResult call(int index, const Words& w) { return session_->call(index, w.data()); }

  // Host memory that lives as long as the host.
  platform::Far reserve(std::uint32_t bytes);
  platform::Far place_bytes(const std::vector<std::uint8_t>& bytes);
  platform::Far place_words(const std::vector<std::uint16_t>& values);
  platform::Far place_counted(const std::string& text);
  platform::Far place_zstring(const std::string& text);

  void clear_screen();
  // Set pixels on the displayed rows.
  std::uint32_t set_pixels() const;
  // The pixels one call sets on a cleared screen in OR mode; the screen is cleared after.
  std::uint32_t pixels_of(int index, const Words& w);
  // Bytes of the simulated PC's memory that one call changes, with a seeded pattern on
  // the screen first; 0 shows an operation that is not built yet. The screen is
  // cleared after.
  std::uint32_t changed_by(int index, const Words& w);
  void fill_screen_with_pattern();

 private:
  std::unique_ptr<host::Session> session_;
};

}  // namespace doz::bench
