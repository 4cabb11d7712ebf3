// Shared helpers of the curve tests: screen snapshots, the XOR-twice check, a memory
// guard for everything outside display memory and the WorkBuffer, and row extents.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include <doz/driver/write_mode_switch.h>
#include "support/picture.h"
#include "support/rig.h"

namespace doz::testing {

inline std::vector<std::uint8_t> screen_of(Rig& rig) {
  return std::vector<std::uint8_t>(rig.fb(), rig.fb() + 0x8000);
}

// Draws the figure twice in XOR mode on a scrambled screen: the screen must come back.
inline ::testing::AssertionResult xor_twice_restores(Rig& rig, const std::function<void()>& draw) {
  for (int i = 0; i < 0x8000; ++i) rig.fb()[i] = static_cast<std::uint8_t>(i * 37 + (i >> 7));
  const auto before = screen_of(rig);
  driver::set_xor_mode(rig.d());
  draw();
  draw();
  driver::set_or_mode(rig.d());
  const auto after = screen_of(rig);
  if (after != before)
    return ::testing::AssertionFailure() << "second XOR drawing did not restore: "
                                         << screen_difference(after.data(), before.data(), "after", "before");
  return ::testing::AssertionSuccess();
}

// A copy of the whole 1 MiB; `unchanged_outside` compares it again, skipping display
// memory and the driver's WorkBuffer.
class WorkBufferGuard {
 public:
  explicit WorkBufferGuard(Rig& rig) : rig_(rig), copy_(rig.memory().data(), rig.memory().data() + 0x100000) {}
  ::testing::AssertionResult unchanged_outside() const {
    const std::uint32_t display = 0xB0000;
    const std::uint32_t work = std::uint32_t{rig_.d().work_buffer} << 4;
    const std::uint32_t work_end = rig_.d().work_buffer != 0 ? work + 0x4000 : work;
    const std::uint8_t* now = rig_.memory().data();
    // The ranges between the skipped blocks, in address order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> skip = {{display, display + 0x8000}, {work, work_end}};
    std::sort(skip.begin(), skip.end());
    std::uint32_t from = 0;
    for (std::size_t i = 0; i <= skip.size(); ++i) {
      const std::uint32_t to = i < skip.size() ? skip[i].first : 0x100000;
      if (to > from && std::memcmp(now + from, copy_.data() + from, to - from) != 0) {
        for (std::uint32_t a = from; a < to; ++a)
          if (now[a] != copy_[a])
            return ::testing::AssertionFailure() << "memory changed at linear 0x" << std::hex << a;
      }
      if (i < skip.size()) from = std::max(from, skip[i].second);
    }
    return ::testing::AssertionSuccess();
  }
  // The WorkBuffer's bytes as they were when the guard was made.
  bool work_buffer_unchanged() const {
    const std::uint32_t work = std::uint32_t{rig_.d().work_buffer} << 4;
    return std::memcmp(rig_.memory().data() + work, copy_.data() + work, 0x4000) == 0;
  }

 private:
  Rig& rig_;
  std::vector<std::uint8_t> copy_;
};

// Least and greatest set column of a screen row, or {1, 0} when the row is empty.
struct RowExtent {
  int left = 1;
  int right = 0;
  bool empty() const { return left > right; }
  friend bool operator==(RowExtent, RowExtent) = default;
};

inline RowExtent row_extent(const std::uint8_t* fb, int row) {
  RowExtent e;
  for (int x = 0; x < 720; ++x) {
    if (!pixel(fb, x, row)) continue;
    if (e.empty()) e.left = x;
    e.right = x;
  }
  return e;
}

inline ::std::ostream& operator<<(::std::ostream& os, RowExtent e) {
  return e.empty() ? os << "(empty)" : os << "(" << e.left << ".." << e.right << ")";
}

}  // namespace doz::testing
