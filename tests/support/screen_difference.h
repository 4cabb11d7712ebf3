// Two whole screens compared, and where they differ shown as pictures: for the tests
// (through same_screen, picture.h) and the lock-step runs, which have no test framework.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace doz::testing {

bool pixel(const std::uint8_t* fb, int column, int row);

// Two screens (32 KB of display memory each): empty when they hold the same bytes;
// otherwise the first differing pixel in reading order (column, row, display offset),
// how many pixels differ, and the rows around it in both, as '#' (set) and '.' (clear)
// side by side, with '*' under each pixel that differs. A difference only in the bank
// tails that no row reaches is given by its offset.
std::string screen_difference(const std::uint8_t* actual, const std::uint8_t* expected,
                              std::string_view actual_name = "actual", std::string_view expected_name = "expected");

}  // namespace doz::testing
