// The least memory work of drawing a figure's pixels, the anchors the driver's figures
// are held against: its runs of set pixels and its changed bytes, recorded once from
// display memory after the driver drew each call of the figure alone on a cleared
// screen, and the two plain routines that write them back.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "support/bench_host.h"

namespace doz::bench::least_work {

// One call through the table.
struct Call {
  int index;
  Words w;
};

// A figure as a host draws it: its calls in order, on a host opened with `max_zoom` and
// prepared by `prepare` (zoom, window, offset; nothing when empty).
struct Figure {
  std::vector<Call> calls;
  std::uint16_t max_zoom = 1;
  std::function<void(BenchHost&)> prepare;
};

// A figure of one call on a host as BenchHost opens it.
inline Figure one_call(int index, const Words& w) {
  Figure f;
  f.calls.push_back({index, w});
  return f;
}

void prepare(BenchHost& h, const Figure& f);
void draw(BenchHost& h, const Figure& f);

// A run of set pixels in one row: `left` ORed into byte `first`, then `whole` bytes of
// 0xFF from first + 1, then `right` ORed into byte `last` (first + 1 + whole). A run
// within one byte has its pixels in `left`, `right` 0 and `last` equal to `first`.
struct Run {
  std::uint16_t first;
  std::uint16_t last;
  std::uint16_t whole;
  std::uint8_t left;
  std::uint8_t right;
};

// One changed byte: `mask` ORed into the byte at `offset`.
struct ByteWrite {
  std::uint16_t offset;
  std::uint8_t mask;
};

struct Recording {
  std::vector<Run> runs;          // every call's runs, calls in drawing order
  std::vector<ByteWrite> writes;  // every call's changed bytes, calls in drawing order
  double pixels = 0;              // set pixels of the whole figure, overdraw counted once
};

// Draws each call of the figure alone on a cleared screen and records its runs and
// changed bytes, each call's row by row from the top and left to right. Checks that
// replaying a call's runs, and writing its bytes, into a cleared screen each give the
// driver's display memory byte for byte, and stops the program with the first
// difference if not: the anchors are only fair if they draw the same pixels.
Recording record(const Figure& f);

// The anchors, timed by the benchmarks: left mask OR, memset of the whole bytes, right
// mask OR for each run; one OR for each changed byte.
void replay(std::uint8_t* fb, const std::vector<Run>& runs);
void write_bytes(std::uint8_t* fb, const std::vector<ByteWrite>& writes);

}  // namespace doz::bench::least_work
