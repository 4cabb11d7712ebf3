// Recording a figure's runs and changed bytes from display memory, the check that they
// give the driver's pixels back, and the two anchors that write them. The anchors sit
// in their own file so that the compiler sees them as plain routines.
#include "support/least_work.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "raster/frame_buffer.h"

namespace doz::bench::least_work {

namespace {

using Screen = std::vector<std::uint8_t>;

// The runs of set pixels of every displayed row, from the top, each row left to right.
void append_runs(const std::uint8_t* fb, std::vector<Run>& out) {
  for (int row = 0; row <= raster::kLastRow; ++row) {
    const std::uint16_t base = raster::RowTable[row];
    auto set = [&](int x) { return (fb[base + (x >> 3)] & (0x80 >> (x & 7))) != 0; };
    for (int x = 0; x <= raster::kLastColumn; ++x) {
      if (!set(x)) continue;
      const int x1 = x;
      while (x < raster::kLastColumn && set(x + 1)) ++x;
      const auto first = static_cast<std::uint16_t>(base + (x1 >> 3));
      const auto last = static_cast<std::uint16_t>(base + (x >> 3));
      const auto left = static_cast<std::uint8_t>(0xFF >> (x1 & 7));
      const auto right = static_cast<std::uint8_t>(0xFF << (7 - (x & 7)));
      if (first == last)
        out.push_back({first, last, 0, static_cast<std::uint8_t>(left & right), 0});
      else
        out.push_back({first, last, static_cast<std::uint16_t>(last - first - 1), left, right});
    }
  }
}

// The set bytes of every displayed row, in the same order.
void append_writes(const std::uint8_t* fb, std::vector<ByteWrite>& out) {
  for (int row = 0; row <= raster::kLastRow; ++row)
    for (int i = 0; i < raster::kRowBytes; ++i) {
      const auto offset = static_cast<std::uint16_t>(raster::RowTable[row] + i);
      if (fb[offset]) out.push_back({offset, fb[offset]});
    }
}

// Stops the program unless `anchor` is the driver's display memory, naming the first
// differing byte by its row and its columns.
void check_same(const Screen& driver, const Screen& anchor, const char* what, const std::string& drawn) {
  for (std::size_t i = 0; i < driver.size(); ++i) {
    if (driver[i] == anchor[i]) continue;
    const std::size_t bank = i / 0x2000, in_bank = i % 0x2000;
    const std::size_t row = in_bank / raster::kRowBytes * 4 + bank, column = in_bank % raster::kRowBytes * 8;
    std::fprintf(stderr,
                 "doz_bench: the %s of %s do not give the driver's pixels: display byte 0x%04zx "
                 "(row %zu, columns %zu to %zu) is 0x%02x from the driver, 0x%02x from the anchor\n",
                 what, drawn.c_str(), i, row, column, column + 7, driver[i], anchor[i]);
    std::exit(1);
  }
}

Screen replayed(const std::vector<Run>& runs, std::size_t from) {
  Screen s(platform::kDisplaySize);
  replay(s.data(), std::vector<Run>(runs.begin() + static_cast<std::ptrdiff_t>(from), runs.end()));
  return s;
}

Screen written(const std::vector<ByteWrite>& writes, std::size_t from) {
  Screen s(platform::kDisplaySize);
  write_bytes(s.data(), std::vector<ByteWrite>(writes.begin() + static_cast<std::ptrdiff_t>(from), writes.end()));
  return s;
}

}  // namespace

void prepare(BenchHost& h, const Figure& f) {
  if (f.prepare) f.prepare(h);
}

void draw(BenchHost& h, const Figure& f) {
  for (const Call& c : f.calls) h.call(c.index, c.w);
}

Recording record(const Figure& f) {
  BenchHost h(f.max_zoom);
  prepare(h, f);
  Recording out;
  for (std::size_t i = 0; i < f.calls.size(); ++i) {
    h.clear_screen();
    h.call(f.calls[i].index, f.calls[i].w);
    const Screen driver(h.fb(), h.fb() + platform::kDisplaySize);
    const std::size_t runs = out.runs.size(), writes = out.writes.size();
    append_runs(h.fb(), out.runs);
    append_writes(h.fb(), out.writes);
    check_same(driver, replayed(out.runs, runs), "runs", "call " + std::to_string(i));
    check_same(driver, written(out.writes, writes), "byte writes", "call " + std::to_string(i));
  }
  // The whole figure in OR mode is every call's pixels together.
  h.clear_screen();
  draw(h, f);
  out.pixels = h.set_pixels();
  const Screen driver(h.fb(), h.fb() + platform::kDisplaySize);
  check_same(driver, replayed(out.runs, 0), "runs", "the whole figure");
  check_same(driver, written(out.writes, 0), "byte writes", "the whole figure");
  h.clear_screen();
  return out;
}

void replay(std::uint8_t* fb, const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    fb[r.first] |= r.left;
    if (r.whole) std::memset(fb + r.first + 1, 0xFF, r.whole);
    if (r.right) fb[r.last] |= r.right;
  }
}

void write_bytes(std::uint8_t* fb, const std::vector<ByteWrite>& writes) {
  for (const ByteWrite& w : writes) fb[w.offset] |= w.mask;
}

}  // namespace doz::bench::least_work
