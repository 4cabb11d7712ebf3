// Writing the answers' JSON and base64.
#include "serve/json.h"

namespace doz::serve {

// An indent of -1 keeps the text on one line. The library's default handler, strict, would throw
// on a string that is not valid UTF-8.
std::string json_text(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 0x3F];
  }
  // One or two bytes are left: the low bits they lack stay zero and '=' fills the group to four
  // characters, so the single byte 0x4D becomes "TQ==".
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) v |= std::uint32_t{bytes[i + 1]} << 8;
    out += kDigits[(v >> 18) & 0x3F];
    out += kDigits[(v >> 12) & 0x3F];
    out += rest == 2 ? kDigits[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

}  // namespace doz::serve
