// The SpanTable's rows, the last world row on screen for the rejection tests, and the
// table's place in the WorkBuffer. Called by the segment span fill and thick_arc.
#include "curves/span_table.h"

#include <cstddef>
#include <cstring>

#include <doz/platform/display.h>

#include "curves/arith.h"
#include "curves/zoom.h"
#include "raster/frame_buffer.h"
#include "state/mapping.h"

namespace doz::curves {

namespace {
constexpr std::uint32_t kWorkBufferBytes = 0x4000;

// Empties `count` records from p. On the host four records to a store, a few hundred of
// them costing less than the rows a small figure draws; the image has one plain loop.
// (A template, so that the image's build, whose block bytes std::memcpy cannot take,
// leaves the host's form out.)
template <class Byte>
void empty_records(Byte* p, std::int32_t count) {
  static_assert(SpanTable::kEmptyLeft == 0x7FFF && SpanTable::kEmptyRight == -0x8000);
  if constexpr (platform::kRoomForFastPaths) {
    constexpr std::uint8_t kFour[16] = {0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80,
                                        0xFF, 0x7F, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x80};
    std::int32_t i = 0;
    // Sixteen records a turn, four stores of four: a window's few hundred records cost
    // little more than their stores.
    for (; i + 16 <= count; i += 16) {
      std::memcpy(p + 4 * i, kFour, 16);
      std::memcpy(p + 4 * i + 16, kFour, 16);
      std::memcpy(p + 4 * i + 32, kFour, 16);
      std::memcpy(p + 4 * i + 48, kFour, 16);
    }
    for (; i + 4 <= count; i += 4) std::memcpy(p + 4 * i, kFour, 16);
    for (; i < count; ++i) std::memcpy(p + 4 * i, kFour, 4);
  } else {
    for (std::int32_t i = 0; i < count; ++i) {
      store16(p + 4 * i, SpanTable::kEmptyLeft);
      store16(p + 4 * i + 2, SpanTable::kEmptyRight);
    }
  }
}

}  // namespace

std::int32_t window_top_row(const Driver& d) {
  const std::int32_t y = d.state.offset.y;
  return d.state.window.ymin + raster::kLastRow - y < -0x8000 ? y - 0x10000 : y;
}

void span_rows(const Driver& d, std::int32_t& first_row, std::int32_t& count) {
  const state::ClipWindow& w = d.state.window;
  const std::int32_t height = std::int32_t{w.ymax} - w.ymin;  // [world units]
  if (height < 0) {
    first_row = 0;
    count = 0;
    return;
  }
  const std::int32_t top = window_top_row(d);
  const std::int32_t bottom = top + state::zoom_map(d, static_cast<std::uint16_t>(height));
  const std::int32_t last = min32(bottom, raster::kLastRow);
  first_row = max32(top, last - (SpanTable::kMaxRecords - 1));
  count = max32(last - first_row + 1, 0);
}

std::int32_t last_visible_world_row(const Driver& d) {
  const state::ClipWindow& w = d.state.window;
  const std::int32_t z = effective_zoom(d);
  // Pixel rows from the window's first to 347 hold (348 - that row) * z world rows; the
  // product saturates where it would reach past every 16-bit row.
  const std::int32_t rows = raster::kLastRow + 1 - window_top_row(d);
  const std::int32_t reach = 0x20000 / z;
  const std::int32_t last = rows > reach ? w.ymax : w.ymin + rows * z - 1;
  return min32(last, w.ymax);
}

bool start_span_table(Driver& d, SpanTable& t) {
  if (d.work_buffer == 0) return false;
  if ((std::uint32_t{d.work_buffer} << 4) + kWorkBufferBytes > platform::kMemorySize) return false;
  t.records = d.pc->block(d.work_buffer);
  span_rows(d, t.first_row, t.count);
  // Every record of the window's rows, whether the figure reaches it or not: the
  // WorkBuffer then holds the whole table, as the host may read it.
  empty_records(t.records, t.count);
  return true;
}

}  // namespace doz::curves
