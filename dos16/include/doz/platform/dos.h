// The answers of the DOS memory services as the real image receives them from int 21h.
#pragma once
#include <cstdint>

namespace doz::platform {

inline constexpr std::uint16_t kDosErrorArenaTrashed = 7;
inline constexpr std::uint16_t kDosErrorNoMemory = 8;
inline constexpr std::uint16_t kDosErrorBadBlock = 9;

struct DosAnswer {
  bool ok = false;
  std::uint16_t value = 0;    // the block's segment on success, the error code otherwise
  std::uint16_t largest = 0;  // on refusal of an allocation or resize: the most that fits
};

}  // namespace doz::platform
