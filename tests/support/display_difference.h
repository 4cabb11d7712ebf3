// Where two copies of display memory first differ, with the region about it in both
// drawn as text ('#' set, '.' clear): for the tests that compare two drawings of the
// same script.
#pragma once
#include <cstdint>
#include <string>

namespace doz::testing {

// Empty when two copies of display memory (32 KB each) agree; otherwise where they
// first differ and the region about it in both, as picture rows side by side.
std::string first_difference(const std::uint8_t* fb_a, const std::uint8_t* fb_b, const std::string& name_a,
                             const std::string& name_b);

}  // namespace doz::testing
