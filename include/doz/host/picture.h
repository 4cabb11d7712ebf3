// Writing the screen out: PNG (one bit, set pixels light on dark), binary PBM, and the
// raw 32 KB of display memory. Each file is written whole under a temporary name and
// then renamed, so a failure never leaves a partial file behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace doz::host {

// The displayed rows top to bottom, 90 bytes each, bit 0x80 the leftmost pixel.
std::vector<std::uint8_t> screen_rows(const std::uint8_t* display);

// How the PNG is shaped: each pixel `scale` times in both directions, and with
// `monitor` the rows stretched so the picture has a 4:3 monitor's proportions
// (720 x 540 per unit of scale), nearest neighbour, no smoothing.
struct PngShape {
  int scale = 1;
  bool monitor = false;
};

// The files' contents in memory: a PNG shaped by `shape` (empty if encoding failed),
// and a binary PBM of the screen.
std::vector<std::uint8_t> png_bytes(const std::uint8_t* display, PngShape shape = {});
std::vector<std::uint8_t> pbm_bytes(const std::uint8_t* display);

// Each returns an empty string on success, else a message.
std::string write_png(const std::string& path, const std::uint8_t* display, PngShape shape = {});
std::string write_pbm(const std::string& path, const std::uint8_t* display);
std::string write_raw(const std::string& path, const std::uint8_t* display);
// `rows` as a binary PBM 720 pixels wide, one line per 90-byte row (set pixels are 1,
// black, as in write_pbm).
std::string write_pbm_rows(const std::string& path, const std::vector<std::uint8_t>& rows);

}  // namespace doz::host
