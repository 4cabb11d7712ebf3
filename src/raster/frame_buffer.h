// Display-memory addressing: 720 x 348 pixels, 90 bytes a row, rows interleaved over
// four banks of 0x2000 bytes. The row table, the mask and column tables, the device
// metrics, byte_address and the bank steps between rows. Only raster/ computes banks.
#pragma once
#include <array>
#include <cstdint>

namespace doz::raster {

inline constexpr std::int16_t kLastColumn = 719;
inline constexpr std::int16_t kLastRow = 347;
inline constexpr std::int16_t kRowWidth = 720;   // [pixels]
inline constexpr std::uint16_t kDeviceWord = 2;
inline constexpr std::uint16_t kRowBytes = 90;
inline constexpr std::uint16_t kDisplayBytes = 0x8000;

// DeviceMetrics: largest column, largest row, row width, device word.
inline constexpr std::array<std::uint16_t, 4> DeviceMetrics = {719, 347, 720, 2};

// Rows 348-351 are the undisplayed bank tails: addressable, as for every raster routine.
inline constexpr std::int32_t kLastAddressableRow = 351;

// RowTable[y]: display offset of the first byte of row y, for rows 0 to 351; rows 348 to
// 351 address the undisplayed tails of the banks.
inline constexpr std::array<std::uint16_t, kLastAddressableRow + 1> RowTable = [] {
  std::array<std::uint16_t, kLastAddressableRow + 1> t{};
  for (int y = 0; y <= kLastAddressableRow; ++y) t[y] = static_cast<std::uint16_t>((y & 3) * 0x2000 + (y / 4) * 90);
  return t;
}();

inline constexpr std::array<std::uint8_t, 8> BitMasks = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

// ColumnBitsTable[x]: the byte of column x in its row and the column's bit, for columns
// 0 to 719: both in two loads from one place, for the routines that set single pixels.
struct ColumnBits {
  std::uint8_t byte;
  std::uint8_t mask;
};
inline constexpr auto ColumnBitsTable = [] {
  std::array<ColumnBits, 720> t{};
  for (int x = 0; x < 720; ++x) t[x] = {static_cast<std::uint8_t>(x >> 3), BitMasks[x & 7]};
  return t;
}();

inline constexpr std::array<std::uint8_t, 8> LeftEdgeMasks = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
inline constexpr std::array<std::uint8_t, 8> RightEdgeMasks = {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

// Offset of the byte holding (column, row); rows 0 to 351, columns 0 to 719.
constexpr std::uint16_t byte_address(std::int16_t column, std::int16_t row) {
  return static_cast<std::uint16_t>(RowTable[static_cast<std::uint16_t>(row)] +
                                    (static_cast<std::uint16_t>(column) >> 3));
}

// The same column one row lower: the next bank, or from the fourth bank back to the
// first, one 90-byte row further on (modulo 0x10000).
constexpr std::uint16_t next_row(std::uint16_t offset) {
  auto o = static_cast<std::uint16_t>(offset + 0x2000);
  if (o >= 0x8000) o = static_cast<std::uint16_t>(o + 0x805A);
  return o;
}

// The same column one row higher: the previous bank, or from the first bank to the
// fourth, one row earlier. Above row 0 this lands in the undisplayed bank tails.
constexpr std::uint16_t previous_row(std::uint16_t offset) {
  auto o = static_cast<std::int32_t>(offset) - 0x2000;
  if (o < 0) o += 0x7FA6;
  return static_cast<std::uint16_t>(o);
}

constexpr bool on_screen(std::int32_t column, std::int32_t row) {
  return column >= 0 && column <= kLastColumn && row >= 0 && row <= kLastRow;
}

}  // namespace doz::raster
