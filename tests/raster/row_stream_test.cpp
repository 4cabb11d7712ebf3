// The runs of aligned stores behind the full-width screen save: every place of the
// written run against a 16-byte boundary, row counts around the eight-row pattern, each
// bank's rows in a buffer of exactly their size (so that the sanitizer build stops a
// read past them) and guard bytes on both sides of the run.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "raster/row_stream.h"

namespace doz {
namespace {

// Byte `column` of row `row`, different from its neighbours in both directions.
std::uint8_t byte_of(std::uint32_t row, std::uint32_t column) {
  return static_cast<std::uint8_t>(row * 91 + column * 7 + (row >> 3) + 1);
}

TEST(RowStream, EveryPlaceAndCountCopiesExactlyTheRows) {
  constexpr std::uint8_t kGuard = 0xA5;
  const std::uint32_t counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 24, 25, 46, 182};
  for (std::uint32_t count : counts) {
    // Rows as in display memory: row j + 4 right after row j, in the bank of row j % 4.
    std::array<std::vector<std::uint8_t>, 4> banks;
    for (std::uint32_t k = 0; k < 4; ++k) {
      const std::uint32_t rows = count > k ? (count - 1 - k) / 4 + 1 : 0;
      banks[k].resize(rows == 0 ? 1 : rows * 90);
      for (std::uint32_t j = 0; j < rows; ++j)
        for (std::uint32_t c = 0; c < 90; ++c) banks[k][j * 90 + c] = byte_of(k + 4 * j, c);
    }
    const raster::row_stream::ReadRows<std::uint8_t, 90> rows{banks[0].data(), banks[1].data(), banks[2].data(),
                                                             banks[3].data()};
    for (std::uint32_t place = 0; place < 16; ++place) {
      SCOPED_TRACE(::testing::Message() << count << " rows, " << place << " bytes in");
      std::vector<std::uint8_t> out(place + count * 90 + 32, kGuard);
      std::uint8_t* to = out.data() + place;
      const bool even = (reinterpret_cast<std::uintptr_t>(to) & 1) == 0;
      ASSERT_EQ(raster::row_stream::copy_rows_aligned(to, rows, count), even);
      for (std::uint32_t i = 0; i < place; ++i) ASSERT_EQ(out[i], kGuard) << "before the run: " << i;
      for (std::uint32_t r = 0; r < count; ++r)
        for (std::uint32_t c = 0; c < 90; ++c)
          ASSERT_EQ(to[r * 90 + c], even ? byte_of(r, c) : kGuard) << "row " << r << " byte " << c;
      for (std::size_t i = place + count * 90; i < out.size(); ++i) ASSERT_EQ(out[i], kGuard) << "after the run: " << i;
    }
  }
}

}  // namespace
}  // namespace doz
