// An HTTP/1.1 request read piece by piece as its bytes arrive: the request line, the
// headers, and a body sent with Content-Length or chunked, each under a cap that is
// checked before the bytes are kept. Used by the server's connection loop
// (http_server.cpp); knows nothing of sockets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace doz::serve {

struct HttpRequest {
  std::string method;
  std::string path;   // percent-decoded, without the query
  std::string query;  // as sent, after the '?'
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;   // de-chunked

  // The value of the header `lower_name`, or nullptr.
  const std::string* header(std::string_view lower_name) const;
  // The decoded value of query parameter `name`; nullopt when it is absent.
  std::optional<std::string> param(std::string_view name) const;
};

struct RequestCaps {
  std::size_t max_head = 16 * 1024;        // the request line and headers, and the trailers [bytes]
  std::size_t max_body = std::size_t{1} << 20;  // the body once de-chunked [bytes]
};

class RequestReader {
 public:
  enum class State { Head, Body, Done, Refused };

  explicit RequestReader(RequestCaps caps) : caps_(caps) {}

  // Takes the next bytes of the connection. Bytes after a complete request are ignored
  // (every answer closes the connection).
  State feed(std::string_view bytes);
  State state() const { return state_; }
  // The headers are complete and the client waits for "100 Continue" before the body.
  bool wants_continue() const { return state_ == State::Body && expect_continue_; }

  // Refused: the status to answer (400, 413, 431, 501, 505) and one line saying why.
  int refusal_status() const { return refusal_status_; }
  const std::string& refusal() const { return refusal_; }
  // Refused with 413 for a Content-Length over the cap: the length it declared.
  std::optional<std::uint64_t> declared_length() const { return declared_length_; }

  HttpRequest& request() { return request_; }

 private:
  State refuse(int status, std::string why);
  State parse_head();
  State feed_body(std::string_view& bytes);
  State feed_chunked(std::string_view& bytes);

  RequestCaps caps_;
  State state_ = State::Head;
  HttpRequest request_;
  std::string line_;  // the head so far, or the chunk-size or trailer line so far
  bool chunked_ = false;
  bool expect_continue_ = false;
  std::uint64_t remaining_ = 0;  // of the body (Content-Length) or of the current chunk
  enum class Chunk { Size, Data, DataEnd, Trailer } chunk_ = Chunk::Size;
  std::size_t trailer_bytes_ = 0;
  int refusal_status_ = 0;
  std::string refusal_;
  std::optional<std::uint64_t> declared_length_;
};

// The reason phrase of an HTTP status: 200 "OK", 413 "Content Too Large", ...
const char* status_reason(int status);

}  // namespace doz::serve
