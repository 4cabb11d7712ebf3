// Reading one HTTP/1.1 request as its bytes arrive, under the caps on its head and
// body; what the connection loop of http_server.cpp feeds every read into.
#include "serve/http_request.h"

#include <algorithm>

namespace doz::serve {

namespace {

// Room for long extensions after the size digits, yet small enough that a size line with no
// newline is refused early by feed_chunked().
constexpr std::size_t kMaxChunkLine = 1024;  // a chunk's size line with its extensions [bytes]

// The characters RFC-style tokens allow. Space, ':' and control characters are outside the set, so
// "Host : x" fails the header name check in parse_head().
bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_token_char); }

// Changes ASCII letters only and ignores the locale, so names and values compare the same on every
// machine.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// -1 marks a character that is no hex digit; percent_decode() and feed_chunked() both rely on the
// negative value to stop.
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
      // A missing digit counts as a bad one, so "%4" at the end of the text is refused without
      // reading past it.
      const int hi = i + 1 < s.size() ? hex_digit(s[i + 1]) : -1;
      const int lo = i + 2 < s.size() ? hex_digit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      // "%41" gives 4 * 16 + 1 = 65, an 'A'. The decoded byte is not looked at again, so "%2541"
      // becomes "%41" and "%2B" stays a plus even in a query.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(plus_is_space && s[i] == '+' ? ' ' : s[i]);
    }
  }
  return true;
}

// Where the head ends (just past its blank line), searching from `from`; npos if not yet.
std::size_t head_end(const std::string& s, std::size_t from) {
  for (std::size_t i = from; i < s.size(); ++i) {
    // Lines may end in CRLF or a bare LF. In "a\r\n\r\n" the first '\n' is at 2, the pair after it
    // ends the head, and 5 is returned.
    if (s[i] != '\n') continue;
    if (i + 1 < s.size() && s[i + 1] == '\n') return i + 2;
    if (i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n') return i + 3;
  }
  return std::string::npos;
}

}  // namespace

// Gives the first match when a header is repeated. The name must be passed in lower case, as
// parse_head() stores it, and the pointer holds only while `headers` is unchanged.
const std::string* HttpRequest::header(std::string_view lower_name) const {
  for (const auto& [name, value] : headers)
    if (name == lower_name) return &value;
  return nullptr;
}

std::optional<std::string> HttpRequest::param(std::string_view name) const {
  std::string_view rest = query;
  std::string key, value;
  while (!rest.empty()) {
    // The query is split at '&' and '=' before anything is decoded, so an escaped "%26" or "%3D"
    // stays part of its key or value.
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    if (!percent_decode(pair.substr(0, eq), true, key) || key != name) continue;
    // A bare "a" is present with an empty value, which differs from the nullopt of an absent
    // parameter.
    if (eq == std::string_view::npos) return std::string();
    // A value with a broken escape is passed over and the search goes on: "a=%zz&a=1" gives "1".
    if (percent_decode(pair.substr(eq + 1), true, value)) return value;
  }
  return std::nullopt;
}

// Frees the partial body and line at once, since the connection may linger after the answer. Views
// into line_ are dead after this call, so callers return straight away.
RequestReader::State RequestReader::refuse(int status, std::string why) {
  refusal_status_ = status;
  refusal_ = std::move(why);
  line_.clear();
  line_.shrink_to_fit();
  request_.body.clear();
  request_.body.shrink_to_fit();
  return state_ = State::Refused;
}

// One piece may hold the end of the head and some or all of the body, so control falls through
// from the first state to the next. In Done and Refused the bytes are dropped.
RequestReader::State RequestReader::feed(std::string_view bytes) {
  if (state_ == State::Head) {
    // Empty lines before the request line are allowed and skipped.
    while (line_.empty() && !bytes.empty() && (bytes.front() == '\r' || bytes.front() == '\n')) bytes.remove_prefix(1);
    const std::size_t before = line_.size();
    // Keeps at most max_head + 3 bytes, however large the piece; the inner min stops the
    // subtraction from wrapping below zero.
    line_.append(bytes.substr(0, caps_.max_head + 3 - std::min(before, caps_.max_head + 3)));
    // The blank line may be split between pieces, with "\n\r" already held and "\n" just arriving,
    // so the search steps back two bytes.
    const std::size_t end = head_end(line_, before >= 2 ? before - 2 : 0);
    if (end == std::string::npos ? line_.size() > caps_.max_head : end > caps_.max_head + 2)
      return refuse(431, "the request's headers are larger than " + std::to_string(caps_.max_head) + " bytes");
    if (end == std::string::npos) return state_;
    // What followed the head in this piece is the start of the body.
    bytes.remove_prefix(end - before);
    line_.resize(end);
    if (parse_head() != State::Body) return state_;
  }
  if (state_ == State::Body) return chunked_ ? feed_chunked(bytes) : feed_body(bytes);
  return state_;
}

RequestReader::State RequestReader::parse_head() {
  // These views point into line_, which must stay untouched until the fields have been copied into
  // request_.
  std::vector<std::string_view> lines;
  std::string_view head = line_;
  while (!head.empty()) {
    const std::size_t nl = head.find('\n');
    std::string_view l = head.substr(0, nl);
    head = nl == std::string_view::npos ? std::string_view() : head.substr(nl + 1);
    // Only one CR is taken off; a second one, as in "a\r\r\n", is caught as stray below.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty()) break;
    if (l.find('\r') != std::string_view::npos || l.find('\0') != std::string_view::npos)
      return refuse(400, "a header line holds a stray control character");
    lines.push_back(l);
  }
  if (lines.empty()) return refuse(400, "the request has no request line");

  // METHOD SP TARGET SP HTTP/1.x
  const std::string_view first = lines[0];
  const std::size_t sp1 = first.find(' ');
  const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : first.find(' ', sp1 + 1);
  // Exactly two spaces are accepted, so a doubled space between the parts is refused too.
  if (sp2 == std::string_view::npos || first.find(' ', sp2 + 1) != std::string_view::npos)
    return refuse(400, "the request line is not METHOD TARGET VERSION");
  const std::string_view method = first.substr(0, sp1);
  const std::string_view target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string_view version = first.substr(sp2 + 1);
  if (!is_token(method)) return refuse(400, "the request's method is not a word");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    if (version.substr(0, 5) == "HTTP/") return refuse(505, "only HTTP/1.0 and HTTP/1.1 are served");
    return refuse(400, "the request line is not METHOD TARGET VERSION");
  }
  if (target.empty() || target.front() != '/') return refuse(400, "the request's target is not a path");
  // Split before decoding, so "%3F" in the path becomes a '?' of the path and does not begin a
  // query. The query stays encoded for param() to split.
  const std::size_t question = target.find('?');
  if (!percent_decode(target.substr(0, question), false, request_.path) ||
      request_.path.find('\0') != std::string::npos)
    return refuse(400, "the request's path has a broken %-escape");
  if (question != std::string_view::npos) request_.query = std::string(target.substr(question + 1));
  request_.method = std::string(method);

  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view l = lines[i];
    const std::size_t colon = l.find(':');
    // A folded line, which starts with a space or tab, also fails here because its name is not a
    // token.
    if (colon == std::string_view::npos || !is_token(l.substr(0, colon)))
      return refuse(400, "a header line is not NAME: VALUE");
    request_.headers.emplace_back(lower(l.substr(0, colon)), std::string(trim(l.substr(colon + 1))));
  }

  // The body's framing. Both framings at once, or two lengths, could be read two ways
  // by two servers on the way, so they are refused.
  std::optional<std::uint64_t> length;
  bool encoded = false;
  for (const auto& [name, value] : request_.headers) {
    if (name == "content-length") {
      // Eighteen digits always fit in 64 bits, so stoull below cannot throw. Signs and spaces are
      // refused as well.
      if (value.empty() || value.size() > 18 || value.find_first_not_of("0123456789") != std::string::npos)
        return refuse(400, "the request's Content-Length is not a number");
      const std::uint64_t n = std::stoull(value);
      // Repeats of the same number pass: "5" and "05" agree, "5" and "6" do not.
      if (length && *length != n) return refuse(400, "the request has two different Content-Length headers");
      length = n;
    } else if (name == "transfer-encoding") {
      if (encoded || lower(value) != "chunked")
        return refuse(501, "the only Transfer-Encoding served is chunked (got " + value.substr(0, 40) + ")");
      encoded = true;
    } else if (name == "expect") {
      expect_continue_ = lower(value) == "100-continue";
    }
  }
  if (length && encoded) return refuse(400, "the request has both Content-Length and Transfer-Encoding");
  // The head is now copied out; feed_chunked() needs line_ empty for its first size line.
  line_.clear();
  line_.shrink_to_fit();
  if (encoded) {
    chunked_ = true;
    return state_ = State::Body;
  }
  // Refused on the header alone, before any body is stored. The length is kept so that the
  // refusal's answer can use it.
  if (length && *length > caps_.max_body) {
    declared_length_ = length;
    return refuse(413, "the body of " + std::to_string(*length) + " bytes is larger than " +
                           std::to_string(caps_.max_body) + " bytes");
  }
  // Without either framing header there is no body, so the request is complete here.
  remaining_ = length.value_or(0);
  return state_ = remaining_ > 0 ? State::Body : State::Done;
}

RequestReader::State RequestReader::feed_body(std::string_view& bytes) {
  // The minimum is taken in 64 bits and is at most bytes.size(), so the cast loses nothing. The
  // cap was already checked in parse_head().
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
  request_.body.append(bytes.substr(0, n));
  bytes.remove_prefix(n);
  remaining_ -= n;
  if (remaining_ == 0) state_ = State::Done;
  return state_;
}

// Walks the parts in order and may stop anywhere between calls. "5\r\nhello\r\n0\r\n\r\n" goes
// Size, Data with 5 remaining, DataEnd, Size, then Trailer, whose empty line gives Done.
RequestReader::State RequestReader::feed_chunked(std::string_view& bytes) {
  while (!bytes.empty() && state_ == State::Body) {
    if (chunk_ == Chunk::Data) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, bytes.size()));
      request_.body.append(bytes.substr(0, n));
      bytes.remove_prefix(n);
      remaining_ -= n;
      if (remaining_ == 0) chunk_ = Chunk::DataEnd;
      continue;
    }
    // The other parts are lines: take bytes up to the end of this one.
    const std::size_t nl = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, nl == std::string_view::npos ? bytes.size() : nl + 1);
    bytes.remove_prefix(piece.size());
    // After the data only its line ending may follow, hence 2 bytes. The cap is tested before
    // appending, so an endless line is never gathered.
    const std::size_t cap = chunk_ == Chunk::DataEnd ? 2 : chunk_ == Chunk::Size ? kMaxChunkLine : caps_.max_head;
    if (line_.size() + piece.size() > cap) {
      if (chunk_ == Chunk::Trailer) return refuse(431, "the request's trailers are too large");
      return refuse(400, "the chunked body is malformed");
    }
    line_.append(piece);
    // The line is not whole yet; line_ keeps it for the next call.
    if (line_.back() != '\n') continue;
    std::string_view l = line_;
    l.remove_suffix(1);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);

    if (chunk_ == Chunk::DataEnd) {
      if (!l.empty()) return refuse(400, "the chunked body is malformed");
      chunk_ = Chunk::Size;
    } else if (chunk_ == Chunk::Trailer) {
      // Adds up across lines, because the cap above limits only a single one. Trailers are counted
      // and dropped, never added to the headers.
      trailer_bytes_ += line_.size();
      if (trailer_bytes_ > caps_.max_head) return refuse(431, "the request's trailers are too large");
      if (l.empty()) state_ = State::Done;
    } else {  // Chunk::Size: HEX [ext]
      std::uint64_t size = 0;
      std::size_t i = 0;
      // For "1a;x=1" the digits give 1 * 16 + 10 = 26 and `rest` is ";x=1". Earlier chunks count
      // towards the cap: with 1048570 bytes held under a cap of 1048576, "6" passes and "7" is
      // refused.
      for (; i < l.size() && hex_digit(l[i]) >= 0; ++i) {
        size = size * 16 + static_cast<std::uint64_t>(hex_digit(l[i]));
        // Refused before a byte of it is read: the cap is far below where this overflows.
        if (request_.body.size() + size > caps_.max_body)
          return refuse(413, "the body is larger than " + std::to_string(caps_.max_body) + " bytes");
      }
      const std::string_view rest = trim(l.substr(i));
      if (i == 0 || (!rest.empty() && rest.front() != ';')) return refuse(400, "the chunked body is malformed");
      remaining_ = size;
      // A zero size is the last chunk, so Data is entered only with bytes to read.
      chunk_ = size == 0 ? Chunk::Trailer : Chunk::Data;
    }
    line_.clear();
  }
  return state_;
}

// Returns string literals, so the caller frees nothing; a status not listed still gets a phrase
// for its status line.
const char* status_reason(int status) {
  switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 422: return "Unprocessable Content";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Unknown";
  }
}

}  // namespace doz::serve
