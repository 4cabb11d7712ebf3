// Encoding one-bit grey rows as a PNG: called by png_bytes (picture.cpp). Rows are
// (width + 7) / 8 bytes each, bit 0x80 the leftmost pixel, a set bit white.
#pragma once
#include <cstdint>
#include <vector>

namespace doz::host {

// The PNG file's bytes; empty when encoding failed or `rows` is too short.
std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& rows, int width, int height);

}  // namespace doz::host
