// One-bit grey PNG encoding through libpng, for the picture writers (picture.cpp).
// The WebAssembly build, which has no libpng, links src/wasm/png_stored.cpp instead.
#include "host/png_encoding.h"

#include <png.h>

#include <csetjmp>

namespace doz::host {

std::vector<std::uint8_t> encode_png(const std::vector<std::uint8_t>& rows, int width, int height) {
  const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
  std::vector<std::uint8_t> encoded;
  if (width <= 0 || height <= 0 || rows.size() < row_bytes * static_cast<std::size_t>(height)) return encoded;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  volatile bool ok = png && info;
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

}  // namespace doz::host
