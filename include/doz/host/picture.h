// Writing the screen out: PNG (one bit, set pixels light on dark), binary PBM, and the
// raw 32 KB of display memory, as bytes (doz::host) or as files (doz::write_png and
// the others, which write each file whole or not at all and throw doz::Error).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <doz/platform/adapter.h>

namespace doz {

// The 32 KB of display memory at B000:0000, rows interleaved over four banks.
inline constexpr std::size_t kScreenBytes = 0x8000;
using ScreenMemory = std::span<const std::uint8_t, kScreenBytes>;

}  // namespace doz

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
// `rows` (90 bytes each) as a binary PBM 720 pixels wide, and the 32 KB of display memory.
std::vector<std::uint8_t> pbm_rows_bytes(const std::vector<std::uint8_t>& rows);
std::vector<std::uint8_t> raw_bytes(const std::uint8_t* display);

// The picture the monitor shows (platform::Pc::scanned_picture), as PNG and PBM at its
// own size. A picture of no pixels cannot be encoded as PNG: the PNG is empty.
std::vector<std::uint8_t> png_bytes(const platform::ScannedPicture& picture, PngShape shape = {});
std::vector<std::uint8_t> pbm_bytes(const platform::ScannedPicture& picture);

}  // namespace doz::host

namespace doz {

using host::PngShape;

// Write the screen, or the picture the monitor shows, to a file, whole or not at all;
// each throws doz::Error (with the reason) when it cannot.
void write_png(const std::string& path, ScreenMemory screen, PngShape shape = {});
void write_pbm(const std::string& path, ScreenMemory screen);
void write_raw(const std::string& path, ScreenMemory screen);
void write_png(const std::string& path, const platform::ScannedPicture& picture, PngShape shape = {});
void write_pbm(const std::string& path, const platform::ScannedPicture& picture);

}  // namespace doz
