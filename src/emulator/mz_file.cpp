// Reading an MZ header, its load module and its relocation table.
#include <doz/emulator/mz_file.h>

#include "host/input_file.h"

namespace doz::emulator {

namespace {
// Reads a little-endian word and does no bounds check, so the caller must know that at + 1 lies
// inside the vector.
std::uint16_t word_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
}  // namespace

std::optional<MzFile> parse_mz(const std::vector<std::uint8_t>& bytes, std::string& error) {
  if (bytes.size() < 0x1C || bytes[0] != 'M' || bytes[1] != 'Z') {
    error = "not an MZ executable";
    return std::nullopt;
  }
  const std::uint32_t last_page = word_at(bytes, 0x02);
  const std::uint32_t pages = word_at(bytes, 0x04);
  const std::uint32_t relocation_count = word_at(bytes, 0x06);
  const std::uint32_t header_bytes = std::uint32_t{word_at(bytes, 0x08)} * 16;
  const std::uint32_t relocation_table = word_at(bytes, 0x18);
  // The second header word counts the bytes used in the last 512-byte page, and 0 means that page
  // is full: 3 pages with 0x10 in the last give 2 * 512 + 16 = 1040 bytes.
  const std::uint32_t file_bytes = last_page == 0 ? pages * 512 : (pages - 1) * 512 + last_page;
  // With pages at 0 the subtraction above may have wrapped, hence the separate test. The last
  // condition keeps the whole relocation table inside the header, so the loop below can read it
  // unchecked.
  if (pages == 0 || file_bytes > bytes.size() || header_bytes > file_bytes ||
      relocation_table + 4 * relocation_count > header_bytes) {
    error = "the MZ header does not fit the file";
    return std::nullopt;
  }
  MzFile f;
  f.load_module.assign(bytes.begin() + header_bytes, bytes.begin() + file_bytes);
  f.min_alloc = word_at(bytes, 0x0A);
  f.entry_offset = word_at(bytes, 0x14);
  f.entry_segment = word_at(bytes, 0x16);
  f.stack_segment = word_at(bytes, 0x0E);
  f.stack_pointer = word_at(bytes, 0x10);
  for (std::uint32_t i = 0; i < relocation_count; ++i) {
    const std::uint32_t at = relocation_table + 4 * i;
    // An entry holds its offset first, then its segment: 0x0010 and 0x0002 give 0x20 + 0x10 = 0x30
    // in the load module.
    const std::uint32_t offset = std::uint32_t{word_at(bytes, at + 2)} * 16 + word_at(bytes, at);
    // Both bytes of the word must lie inside, since RealImage::load adds the load segment to it.
    if (offset + 2 > f.load_module.size()) {
      error = "a relocation lies outside the load module";
      return std::nullopt;
    }
    f.relocations.push_back(offset);
  }
  if (f.load_module.size() > 0xFFFF0) {
    error = "the load module does not fit in memory";
    return std::nullopt;
  }
  return f;
}

std::optional<MzFile> read_mz(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> bytes;
  if (auto why = host::read_input(path, host::kMaxImageBytes, bytes); !why.empty()) {
    error = "cannot read " + path + ": " + why;
    return std::nullopt;
  }
  auto f = parse_mz(bytes, error);
  if (!f) error = path + ": " + error;
  return f;
}

}  // namespace doz::emulator
