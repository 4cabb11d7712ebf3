// The integer of a command-line option, shared by the commands of the `doz` program.
#pragma once
#include <cerrno>
#include <cstdlib>
#include <string>

namespace doz::host {

// Reads all of `text` as an integer in `base` (0: decimal, or hex after 0x, as strtol
// reads it) and accepts it when it lies within [low, high].
inline bool parse_option_number(const std::string& text, int base, long low, long high, long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, base);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  out = v;
  return true;
}

}  // namespace doz::host
