// The request as the handlers see it, and the checks of its head made before its body
// is read: what http_server.cpp asks of every request once the HTTP library has read
// its headers.
#include "serve/http_request.h"

#include <algorithm>

namespace doz::serve {

namespace {

// Changes A to Z alone, so the result does not depend on the locale.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes (and '+' as a space in a query); false for a broken escape.
bool percent_decode(std::string_view s, bool plus_is_space, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      // A missing digit counts as a bad one, so "%4" at the end of the text is a broken escape.
      const int hi = i + 1 < s.size() ? hex_digit(s[i + 1]) : -1;
      const int lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      // "%2F" gives 2 * 16 + 15 = 47, the slash.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(plus_is_space && s[i] == '+' ? ' ' : s[i]);
    }
  }
  return true;
}

RequestRefusal refusal(int status, std::string why) { return {status, std::move(why), std::nullopt}; }

}  // namespace

// Names are compared exactly, so the argument must be in lower case. The pointer is good until
// `headers` changes.
const std::string* HttpRequest::header(std::string_view lower_name) const {
  for (const auto& [name, value] : headers)
    if (name == lower_name) return &value;
  return nullptr;
}

std::size_t HttpRequest::header_count(std::string_view lower_name) const {
  return static_cast<std::size_t>(
      std::count_if(headers.begin(), headers.end(), [&](const auto& h) { return h.first == lower_name; }));
}

std::optional<std::string> HttpRequest::param(std::string_view name) const {
  std::string_view rest = query;
  std::string key, value;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    // A pair whose name has a broken escape is passed over, not reported.
    if (!percent_decode(pair.substr(0, eq), true, key) || key != name) continue;
    // A name without '=' is present with an empty value, which differs from nullopt.
    if (eq == std::string_view::npos) return std::string();
    // If this value has a broken escape, the search goes on to a later pair of the same name.
    if (percent_decode(pair.substr(eq + 1), true, value)) return value;
  }
  return std::nullopt;
}

bool split_target(std::string_view target, std::string& path, std::string& query) {
  if (target.empty() || target.front() != '/') return false;
  const std::size_t question = target.find('?');
  // The target is split before it is decoded, so "%3F" stays in the path as a question mark. A '+'
  // in the path is kept.
  if (!percent_decode(target.substr(0, question), false, path) || path.find('\0') != std::string::npos) return false;
  // The query stays encoded, because param must split it at '&' before an escaped "%26" is
  // decoded.
  query = question == std::string_view::npos ? std::string() : std::string(target.substr(question + 1));
  return true;
}

BodyFraming check_head(const HttpRequest& request, std::size_t head_bytes, const RequestCaps& caps) {
  BodyFraming f;
  if (request.version != "HTTP/1.1" && request.version != "HTTP/1.0") {
    f.refusal = refusal(505, "only HTTP/1.0 and HTTP/1.1 are served");
    return f;
  }
  if (head_bytes > caps.max_head) {
    f.refusal = refusal(431, "the request's headers are larger than " + std::to_string(caps.max_head) + " bytes");
    return f;
  }
  // Both framings at once, or two lengths, could be read two ways by two servers on
  // the way, so they are refused.
  std::optional<std::uint64_t> length;
  bool encoded = false;
  for (const auto& [name, value] : request.headers) {
    if (name == "content-length") {
      // Signs and spaces are refused too. At most 18 digits fit 64 bits, so stoull cannot
      // overflow.
      if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos) {
        f.refusal = refusal(400, "the request's Content-Length is not a number");
        return f;
      }
      const std::uint64_t n = std::stoull(value);
      // Repeated headers with the same number are accepted; "5" and "05" agree.
      if (length && *length != n) {
        f.refusal = refusal(400, "the request has two different Content-Length headers");
        return f;
      }
      length = n;
    } else if (name == "transfer-encoding") {
      // A second Transfer-Encoding is refused even if both say chunked, and so is a list such as
      // "gzip, chunked".
      if (encoded || lower(value) != "chunked") {
        f.refusal = refusal(501, "the only Transfer-Encoding served is chunked (got " + value.substr(0, 40) + ")");
        return f;
      }
      encoded = true;
    }
  }
  if (length && encoded) {
    f.refusal = refusal(400, "the request has both Content-Length and Transfer-Encoding");
    return f;
  }
  // The length stays nullopt, and `max_body` has not been applied to this body.
  if (encoded) return f;  // chunked: the length is not known before the body
  // A body of exactly `max_body` bytes passes.
  if (length && *length > caps.max_body) {
    f.refusal = RequestRefusal{413,
                               "the body of " + std::to_string(*length) + " bytes is larger than " +
                                   std::to_string(caps.max_body) + " bytes",
                               length};
    return f;
  }
  // With neither header the body is taken as empty.
  f.length = length.value_or(0);
  return f;
}

}  // namespace doz::serve
