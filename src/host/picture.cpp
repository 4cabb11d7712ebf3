// PNG through libpng, PBM and raw dumps of the display.
#include <doz/host/picture.h>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <doz/error.h>
#include "host/output_files.h"
#include "raster/frame_buffer.h"

namespace doz::host {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 348;

std::string write_one(const std::string& path, std::vector<std::uint8_t> bytes) {
  if (bytes.empty()) return "cannot write " + path + ": the PNG could not be encoded";
  OutputFiles files;
  files.add(path, std::move(bytes));
  return files.write();
}

}  // namespace

std::vector<std::uint8_t> screen_rows(const std::uint8_t* display) {
  std::vector<std::uint8_t> rows(std::size_t{raster::kRowBytes} * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(&rows[std::size_t{raster::kRowBytes} * y], display + raster::RowTable[y], raster::kRowBytes);
  return rows;
}

std::vector<std::uint8_t> pbm_rows_bytes(const std::vector<std::uint8_t>& rows) {
  char header[32];
  const auto height = static_cast<int>(rows.size() / raster::kRowBytes);
  const int n = std::snprintf(header, sizeof header, "P4\n%d %d\n", kWidth, height);
  std::vector<std::uint8_t> out(header, header + n);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

std::vector<std::uint8_t> pbm_bytes(const std::uint8_t* display) { return pbm_rows_bytes(screen_rows(display)); }

std::vector<std::uint8_t> raw_bytes(const std::uint8_t* display) {
  return std::vector<std::uint8_t>(display, display + raster::kDisplayBytes);
}

std::string write_pbm(const std::string& path, const std::uint8_t* display) { return write_one(path, pbm_bytes(display)); }

std::string write_pbm_rows(const std::string& path, const std::vector<std::uint8_t>& rows) {
  return write_one(path, pbm_rows_bytes(rows));
}

std::string write_raw(const std::string& path, const std::uint8_t* display) { return write_one(path, raw_bytes(display)); }

std::vector<std::uint8_t> png_bytes(const std::uint8_t* display, PngShape shape) {
  const auto screen = screen_rows(display);
  const int scale = shape.scale < 1 ? 1 : shape.scale;
  const int width = kWidth * scale;
  const int height = (shape.monitor ? kWidth * 3 / 4 : kHeight) * scale;
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<std::uint8_t> rows(row_bytes * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const int source = static_cast<int>(static_cast<long>(y) * kHeight / height);
    const std::uint8_t* in = &screen[std::size_t{raster::kRowBytes} * static_cast<std::size_t>(source)];
    std::uint8_t* out = &rows[row_bytes * static_cast<std::size_t>(y)];
    if (scale == 1) {
      std::memcpy(out, in, raster::kRowBytes);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const int c = x / scale;
      if (in[c >> 3] & (0x80 >> (c & 7))) out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3] | (0x80 >> (x & 7)));
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
  std::vector<std::uint8_t> encoded;
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(
        png, &encoded,
        [](png_structp p, png_bytep data, png_size_t length) {
          auto* sink = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
          sink->insert(sink->end(), data, data + length);
        },
        [](png_structp) {});
    // One-bit grey: a set display bit is a 1 sample, white; background black.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, &rows[row_bytes * static_cast<std::size_t>(y)]);
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  if (!ok) encoded.clear();
  return encoded;
}

std::string write_png(const std::string& path, const std::uint8_t* display, PngShape shape) {
  return write_one(path, png_bytes(display, shape));
}

}  // namespace doz::host

namespace doz {

namespace {
void check(const std::string& failure) {
  if (!failure.empty()) throw Error(failure);
}
}  // namespace

void write_png(const std::string& path, ScreenMemory screen, PngShape shape) {
  check(host::write_png(path, screen.data(), shape));
}
void write_pbm(const std::string& path, ScreenMemory screen) { check(host::write_pbm(path, screen.data())); }
void write_raw(const std::string& path, ScreenMemory screen) { check(host::write_raw(path, screen.data())); }

}  // namespace doz
