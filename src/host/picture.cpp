// PNG, PBM and raw dumps of the display; the PNG is encoded by png_encoding.cpp.
#include <doz/host/picture.h>

#include <cstdio>
#include <cstring>

#include <doz/error.h>
#include "host/output_files.h"
#include "host/png_encoding.h"
#include "raster/frame_buffer.h"

namespace doz::host {

namespace {

// shaped_png steps through the output of screen_rows by (720 + 7) / 8 = 90 bytes a row, so
// raster::kRowBytes has to agree with this width.
constexpr int kWidth = 720;
constexpr int kHeight = 348;

// One file written whole or not at all; a failure throws doz::Error with the reason.
void write_one(const std::string& path, std::vector<std::uint8_t> bytes) {
  // encode_png and shaped_png report failure as an empty vector. It is caught before OutputFiles
  // gets it, so an existing file keeps its bytes.
  if (bytes.empty()) throw Error("cannot write " + path + ": the PNG could not be encoded");
  OutputFiles files;
  files.add(path, std::move(bytes));
  if (std::string failure = files.write(); !failure.empty()) throw Error(failure);
}

}  // namespace

// Display rows are found through RowTable, not by counting up from the start; this packs them top
// to bottom with no gaps, as the encoders need.
std::vector<std::uint8_t> screen_rows(const std::uint8_t* display) {
  std::vector<std::uint8_t> rows(std::size_t{raster::kRowBytes} * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(&rows[std::size_t{raster::kRowBytes} * y], display + raster::RowTable[y], raster::kRowBytes);
  return rows;
}

std::vector<std::uint8_t> pbm_rows_bytes(const std::vector<std::uint8_t>& rows) {
  char header[32];
  // The height follows from the bytes given, so `rows` must hold whole rows of kRowBytes.
  const auto height = static_cast<int>(rows.size() / raster::kRowBytes);
  const int n = std::snprintf(header, sizeof header, "P4\n%d %d\n", kWidth, height);
  std::vector<std::uint8_t> out(header, header + n);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

std::vector<std::uint8_t> pbm_bytes(const std::uint8_t* display) { return pbm_rows_bytes(screen_rows(display)); }

// Keeps the display's own memory layout: RowTable is not applied.
std::vector<std::uint8_t> raw_bytes(const std::uint8_t* display) {
  return std::vector<std::uint8_t>(display, display + raster::kDisplayBytes);
}

namespace {

// `source` rows of `source_width` x `source_height` pixels, packed, shaped by `shape`
// and encoded.
std::vector<std::uint8_t> shaped_png(const std::uint8_t* source, int source_width, int source_height, PngShape shape) {
  // Also keeps the division that picks `line` below away from a zero height.
  if (source_width <= 0 || source_height <= 0) return {};
  const std::size_t source_row_bytes = static_cast<std::size_t>(source_width + 7) / 8;
  const int scale = shape.scale < 1 ? 1 : shape.scale;
  const int width = source_width * scale;
  // A monitor picture is stretched to 4:3: 720 wide gives 540 rows instead of 348, and scale 2
  // makes that 1440 x 1080.
  const int height = (shape.monitor ? source_width * 3 / 4 : source_height) * scale;
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int line = static_cast<int>(static_cast<long>(y) * source_height / height);
    const std::uint8_t* in = source + source_row_bytes * static_cast<std::size_t>(line);
    std::uint8_t* out = &rows[row_bytes * static_cast<std::size_t>(y)];
    if (scale == 1) {
      std::memcpy(out, in, source_row_bytes);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      // Each source pixel covers `scale` columns. At scale 2, x = 4 and 5 both test source bit
      // 0x20 and set 0x08 and 0x04. Rows start zeroed, so clear pixels need no write.
      const int c = x / scale;
      if (in[c >> 3] & (0x80 >> (c & 7))) out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    }
  }
  return encode_png(rows, width, height);
}

}  // namespace

std::vector<std::uint8_t> png_bytes(const std::uint8_t* display, PngShape shape) {
  return shaped_png(screen_rows(display).data(), kWidth, kHeight, shape);
}

std::vector<std::uint8_t> png_bytes(const platform::ScannedPicture& picture, PngShape shape) {
  // Only a pointer is passed on, so picture.rows must hold `height` rows of (width + 7) / 8 bytes.
  return shaped_png(picture.rows.data(), picture.width, picture.height, shape);
}

std::vector<std::uint8_t> pbm_bytes(const platform::ScannedPicture& picture) {
  // The longest header, with two 11-character integers, takes 28 bytes with its NUL.
  char header[32];
  const int n = std::snprintf(header, sizeof header, "P4\n%d %d\n", picture.width, picture.height);
  std::vector<std::uint8_t> out(header, header + n);
  out.insert(out.end(), picture.rows.begin(), picture.rows.end());
  return out;
}

}  // namespace doz::host

namespace doz {

// Encoding ends before write_one opens anything; a path of "-" goes to standard output.
void write_png(const std::string& path, ScreenMemory screen, PngShape shape) {
  host::write_one(path, host::png_bytes(screen.data(), shape));
}
void write_pbm(const std::string& path, ScreenMemory screen) { host::write_one(path, host::pbm_bytes(screen.data())); }
void write_raw(const std::string& path, ScreenMemory screen) { host::write_one(path, host::raw_bytes(screen.data())); }
void write_png(const std::string& path, const platform::ScannedPicture& picture, PngShape shape) {
  host::write_one(path, host::png_bytes(picture, shape));
}
void write_pbm(const std::string& path, const platform::ScannedPicture& picture) {
  host::write_one(path, host::pbm_bytes(picture));
}

}  // namespace doz
