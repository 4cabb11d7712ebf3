// Pictures as text: compare a region of the screen with rows such as "..XX.X..",
// where 'X' (or '#') is a set pixel and '.' a clear one, and print both on mismatch.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace doz::testing {

bool pixel(const std::uint8_t* fb, int column, int row);

// The region with its top-left pixel at (column, row), as picture rows.
std::vector<std::string> picture_of(const std::uint8_t* fb, int column, int row, int width, int height);

::testing::AssertionResult picture_is(const std::uint8_t* fb, int column, int row,
                                      const std::vector<std::string>& expected);

// Two copies of display memory (32 KB each) agree; on failure where they first differ,
// with the region about it in both drawn as text.
::testing::AssertionResult same_display(const std::uint8_t* expected, const std::uint8_t* actual);

// The number of set pixels on the whole screen (rows 0-347).
int set_pixel_count(const std::uint8_t* fb);

}  // namespace doz::testing
