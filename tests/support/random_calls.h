// Seeded random arguments for the operations of the table, shaped like a host's: world
// points around the clip window, sizes that make visible figures, strings, point lists
// and bitmaps placed in the rig's host memory. Used by the property tests.
#pragma once
#include <array>
#include <cstdint>
#include <random>

#include <doz/driver/op_table.h>
#include "support/rig.h"

namespace doz::testing {

// Where the figures are drawn: the clip window, screen offset and zoom factor.
struct View {
  std::int16_t xmin = 0, ymin = 0, xmax = 719, ymax = 347;
  std::int16_t offset_x = 0, offset_y = 0;
  std::uint16_t zoom = 1;
};

// Sets the view's window, offset and zoom on the rig's driver (the zoom table must
// allow the zoom).
void apply(Rig& rig, const View& view);

using Words = std::array<std::uint16_t, driver::kMaxOperationWords>;

class RandomCalls {
 public:
  explicit RandomCalls(std::uint32_t seed) : rng_(seed) {}

  // The words of one call of `index`, placing what its far addresses point at in the
  // rig's host memory. With `wild`, now and then a word is anything at all.
  Words arguments(Rig& rig, int index, const View& view, bool wild = false);

  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
  std::mt19937& engine() { return rng_; }

 private:
  std::uint16_t word_for(int index, std::string_view name, const View& view);

  std::mt19937 rng_;
};

}  // namespace doz::testing
