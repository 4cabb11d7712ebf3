// Pictures as text: compare a region of the screen with rows such as "..XX.X..",
// where 'X' (or '#') is a set pixel and '.' a clear one, and print both on mismatch;
// compare two whole screens and print the region where they first differ.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_difference.h"

namespace doz::testing {

// The region with its top-left pixel at (column, row), as picture rows.
std::vector<std::string> picture_of(const std::uint8_t* fb, int column, int row, int width, int height);

::testing::AssertionResult picture_is(const std::uint8_t* fb, int column, int row,
                                      const std::vector<std::string>& expected);

// The number of set pixels on the whole screen (rows 0-347).
int set_pixel_count(const std::uint8_t* fb);

// screen_difference as an assertion, for whole screens as pointers or as 32 KB copies.
::testing::AssertionResult same_screen(const std::uint8_t* actual, const std::uint8_t* expected,
                                       std::string_view actual_name = "actual",
                                       std::string_view expected_name = "expected");
::testing::AssertionResult same_screen(const std::vector<std::uint8_t>& actual, const std::vector<std::uint8_t>& expected,
                                       std::string_view actual_name = "actual",
                                       std::string_view expected_name = "expected");

}  // namespace doz::testing
