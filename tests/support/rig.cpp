// The test rig.
#include "support/rig.h"

#include <cstring>
#include <stdexcept>

#include <doz/driver/opening.h>
#include <doz/state/state_ops.h>

namespace doz::testing {

// Throws when no session can be made, so a constructed rig has one. The four reserved bytes take
// two answers of open_graphics, the second at +2. A rig left closed also keeps its window as
// loaded.
Rig::Rig(const RigOptions& options) {
  std::string error;
  session_ = host::Session::create(options.session, error);
  if (!session_) throw std::runtime_error(error);
  if (options.open) {
    const platform::Far out = reserve(4);
    driver::open_graphics(d(), out, options.max_zoom, out.plus(2));
    whole_screen_window();
  }
}

driver::OpResult Rig::call(int index, std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint16_t> w(words);
  // Pads with zeros to the longest operation, so a short list does not make the call read past the
  // vector.
  w.resize(driver::kMaxOperationWords);
  return session_->call(index, w.data());
}

// Throws when memory runs out, so callers can use the address unchecked.
platform::Far Rig::reserve(std::uint32_t bytes) {
  auto at = session_->host_memory().allocate(bytes);
  if (!at) throw std::runtime_error("host memory exhausted");
  return *at;
}

platform::Far Rig::place_bytes(const std::vector<std::uint8_t>& bytes) {
  const platform::Far at = reserve(static_cast<std::uint32_t>(bytes.size()));
  // Offsets are 16 bits wide, so a block must fit within 64 KB.
  for (std::size_t i = 0; i < bytes.size(); ++i) memory().write8(at.plus(static_cast<std::uint16_t>(i)), bytes[i]);
  return at;
}

platform::Far Rig::place_words(const std::vector<std::uint16_t>& words) {
  const platform::Far at = reserve(static_cast<std::uint32_t>(words.size() * 2));
  for (std::size_t i = 0; i < words.size(); ++i) memory().write16(at.plus(static_cast<std::uint16_t>(2 * i)), words[i]);
  return at;
}

// The length goes into one byte ahead of the text, so the text may have at most 255 characters.
platform::Far Rig::place_counted(const std::string& text) {
  std::vector<std::uint8_t> b{static_cast<std::uint8_t>(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return place_bytes(b);
}

platform::Far Rig::place_zstring(const std::string& text) {
  std::vector<std::uint8_t> b(text.begin(), text.end());
  b.push_back(0);
  return place_bytes(b);
}

// The corners are inclusive, giving 720 by 348 pixels. The zoom is not touched.
void Rig::whole_screen_window() {
  state::set_clip_window(d(), 0, 0, 719, 347);
  state::set_screen_offset(d(), 0, 0);
}

// Clears all four banks of 2000h bytes, including the bytes that belong to no row.
void Rig::clear_screen() { std::memset(fb(), 0, 0x8000); }

}  // namespace doz::testing
