// The benchmarks' host.
#include "support/bench_host.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "raster/frame_buffer.h"

namespace doz::bench {

BenchHost::BenchHost(std::uint16_t max_zoom) {
  std::string error;
  session_ = host::Session::create(host::SessionOptions{}, error);
  if (!session_) {
    std::fprintf(stderr, "doz_bench: %s\n", error.c_str());
    std::exit(1);
  }
  // Four bytes hold two result words: open_graphics gets one far pointer to the block's start and
  // another to two bytes past it.
  const platform::Far out = reserve(4);
  call(op("open_graphics"), words({out.offset, out.segment, max_zoom, out.offset + 2, out.segment}));
  call(op("set_clip_window"), words({0, 0, 719, 347}));
  call(op("set_screen_offset"), words({0, 0}));
}

// Ends the program when memory runs out, so callers use the address unchecked.
platform::Far BenchHost::reserve(std::uint32_t bytes) {
  auto at = session_->host_memory().allocate(bytes);
  if (!at) {
    std::fprintf(stderr, "doz_bench: host memory exhausted\n");
    std::exit(1);
  }
  return *at;
}

platform::Far BenchHost::place_bytes(const std::vector<std::uint8_t>& bytes) {
  const platform::Far at = reserve(static_cast<std::uint32_t>(bytes.size()));
  auto& memory = session_->pc().memory();
  // The index is narrowed to 16 bits, so a block may hold at most 65,536 bytes.
  for (std::size_t i = 0; i < bytes.size(); ++i) memory.write8(at.plus(static_cast<std::uint16_t>(i)), bytes[i]);
  return at;
}

platform::Far BenchHost::place_words(const std::vector<std::uint16_t>& values) {
  const platform::Far at = reserve(static_cast<std::uint32_t>(values.size() * 2));
  auto& memory = session_->pc().memory();
  for (std::size_t i = 0; i < values.size(); ++i)
    memory.write16(at.plus(static_cast<std::uint16_t>(2 * i)), values[i]);
  return at;
}

// The length goes first in a single byte, so text may have at most 255 characters; "abc" becomes
// 3, 'a', 'b', 'c'.
platform::Far BenchHost::place_counted(const std::string& text) {
  std::vector<std::uint8_t> b{static_cast<std::uint8_t>(text.size())};
  b.insert(b.end(), text.begin(), text.end());
  return place_bytes(b);
}

platform::Far BenchHost::place_zstring(const std::string& text) {
  std::vector<std::uint8_t> b(text.begin(), text.end());
  b.push_back(0);
  return place_bytes(b);
}

void BenchHost::clear_screen() { std::memset(fb(), 0, platform::kDisplaySize); }

// Counts bits row by row through RowTable, so display bytes outside those rows add nothing.
std::uint32_t BenchHost::set_pixels() const {
  const std::uint8_t* display = session_->pc().display();
  std::uint32_t n = 0;
  for (int row = 0; row <= raster::kLastRow; ++row) {
    const std::uint8_t* p = display + raster::RowTable[row];
    for (int i = 0; i < raster::kRowBytes; ++i) n += static_cast<std::uint32_t>(std::popcount(p[i]));
  }
  return n;
}

std::uint32_t BenchHost::pixels_of(int index, const Words& w) {
  clear_screen();
  call(index, w);
  // Must be read before the second clear wipes the figure.
  const std::uint32_t n = set_pixels();
  clear_screen();
  return n;
}

void BenchHost::fill_screen_with_pattern() {
  // Reseeding on each call gives the same pattern every time, so byte counts are comparable
  // between runs.
  std::mt19937 random(7u);
  std::uint8_t* display = fb();
  for (std::uint32_t i = 0; i < platform::kDisplaySize; ++i) display[i] = static_cast<std::uint8_t>(random());
}

// Counts bytes, not pixels, over all simulated memory, so writes to driver state or buffers count
// too. A byte rewritten with its old value does not. Only the screen is cleared afterwards; other
// effects of the call remain.
std::uint32_t BenchHost::changed_by(int index, const Words& w) {
  fill_screen_with_pattern();
  const std::uint8_t* memory = session_->pc().memory().data();
  // Copied after the pattern is drawn, so the pattern itself is not counted as a change.
  const std::vector<std::uint8_t> before(memory, memory + platform::kMemorySize);
  call(index, w);
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < platform::kMemorySize; ++i) n += before[i] != memory[i];
  clear_screen();
  return n;
}

}  // namespace doz::bench
