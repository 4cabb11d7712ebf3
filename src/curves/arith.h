// Small integer helpers of the curve routines: explicit 16-bit wrap-around, signs,
// absolute values and floor division in 32 bits. Used by every file of curves/.
#pragma once
#include <cstdint>

namespace doz::curves {

// The low 16 bits of v as a signed value: sums and differences of world values wrap.
constexpr std::int16_t wrap16(std::int32_t v) { return static_cast<std::int16_t>(v); }

constexpr std::int32_t sign_of(std::int32_t v) { return (v > 0) - (v < 0); }
constexpr std::int32_t abs32(std::int32_t v) { return v < 0 ? -v : v; }
constexpr std::int32_t min32(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
constexpr std::int32_t max32(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// n / m rounded toward minus infinity; m > 0.
constexpr std::int32_t floor_div(std::int32_t n, std::int32_t m) {
  const std::int32_t q = n / m;
  return (n % m != 0 && n < 0) ? q - 1 : q;
}

}  // namespace doz::curves
