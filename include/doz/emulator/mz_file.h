// A DOS MZ executable read the way a loader reads it: the load module, the segment words
// to relocate and the memory asked for beyond the load module. Used by the emulator host
// to load the real driver image.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace doz::emulator {

struct MzFile {
  std::vector<std::uint8_t> load_module;    // the image from its first byte
  std::vector<std::uint32_t> relocations;   // offsets of segment words within it
  std::uint16_t min_alloc = 0;              // paragraphs needed past the load module
  std::uint16_t entry_offset = 0;
  std::uint16_t entry_segment = 0;
  std::uint16_t stack_segment = 0;  // initial SS, relative to the load module
  std::uint16_t stack_pointer = 0;  // initial SP

  std::uint16_t load_paragraphs() const {
    return static_cast<std::uint16_t>((load_module.size() + 15) / 16 + min_alloc);
  }
};

// Parses the bytes of an MZ file; on a malformed file returns none with `error` set.
std::optional<MzFile> parse_mz(const std::vector<std::uint8_t>& bytes, std::string& error);
// Reads and parses the file at `path` (at most host::kMaxImageBytes); on failure
// `error` is "cannot read PATH: why" or "PATH: what is wrong".
std::optional<MzFile> read_mz(const std::string& path, std::string& error);

}  // namespace doz::emulator
