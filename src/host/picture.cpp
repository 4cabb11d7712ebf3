// PNG through libpng, PBM and raw dumps of the display.
#include <doz/host/picture.h>

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "raster/frame_buffer.h"

namespace doz::host {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 348;

struct File {
  std::FILE* f = nullptr;
  ~File() {
    if (f) std::fclose(f);
  }
};

std::string temp_name(const std::string& path) { return path + ".doz-tmp"; }

std::string finish(File& file, const std::string& path, bool ok) {
  const std::string temp = temp_name(path);
  if (ok && std::fflush(file.f) != 0) ok = false;
  if (std::fclose(file.f) != 0) ok = false;
  file.f = nullptr;
  if (!ok) {
    std::remove(temp.c_str());
    return "cannot write " + path;
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::string m = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return m;
  }
  return {};
}

std::string open_temp(File& file, const std::string& path) {
  file.f = std::fopen(temp_name(path).c_str(), "wb");
  if (!file.f) return "cannot write " + path + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::vector<std::uint8_t> screen_rows(const std::uint8_t* display) {
  std::vector<std::uint8_t> rows(std::size_t{raster::kRowBytes} * kHeight);
  for (int y = 0; y < kHeight; ++y)
    std::memcpy(&rows[std::size_t{raster::kRowBytes} * y], display + raster::RowTable[y], raster::kRowBytes);
  return rows;
}

std::string write_pbm(const std::string& path, const std::uint8_t* display) {
  return write_pbm_rows(path, screen_rows(display));
}

std::string write_pbm_rows(const std::string& path, const std::vector<std::uint8_t>& rows) {
  File file;
  if (auto e = open_temp(file, path); !e.empty()) return e;
  const auto height = static_cast<int>(rows.size() / raster::kRowBytes);
  bool ok = std::fprintf(file.f, "P4\n%d %d\n", kWidth, height) > 0 &&
            (rows.empty() || std::fwrite(rows.data(), 1, rows.size(), file.f) == rows.size());
  return finish(file, path, ok);
}

std::vector<std::uint8_t> pbm_bytes(const std::uint8_t* display) {
  char header[32];
  const int n = std::snprintf(header, sizeof header, "P4\n%d %d\n", kWidth, kHeight);
  std::vector<std::uint8_t> out(header, header + n);
  const auto rows = screen_rows(display);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

std::string write_raw(const std::string& path, const std::uint8_t* display) {
  File file;
  if (auto e = open_temp(file, path); !e.empty()) return e;
  bool ok = std::fwrite(display, 1, raster::kDisplayBytes, file.f) == raster::kDisplayBytes;
  return finish(file, path, ok);
}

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
  File file;
  if (auto e = open_temp(file, path); !e.empty()) return e;
  const auto bytes = png_bytes(display, shape);
  const bool ok = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.f) == bytes.size();
  return finish(file, path, ok);
}

}  // namespace doz::host
