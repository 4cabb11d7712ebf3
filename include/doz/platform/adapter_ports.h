// The monochrome adapter's port numbers and register bits: written by the driver's mode
// switch (driver/opening.cpp) and kept by the simulated adapter (platform/adapter.h).
#pragma once
#include <cstdint>

namespace doz::platform {

inline constexpr std::uint16_t kCrtIndexPort = 0x3B4;
inline constexpr std::uint16_t kCrtDataPort = 0x3B5;
inline constexpr std::uint16_t kModeControlPort = 0x3B8;
inline constexpr std::uint16_t kConfigurationPort = 0x3BF;

// Mode-control bits.
inline constexpr std::uint8_t kModeGraphics = 0x02;
inline constexpr std::uint8_t kModeDisplayEnabled = 0x08;
inline constexpr std::uint8_t kModeSecondPage = 0x80;
// Configuration bit that lets the second page be selected.
inline constexpr std::uint8_t kConfigSecondPage = 0x02;

}  // namespace doz::platform
